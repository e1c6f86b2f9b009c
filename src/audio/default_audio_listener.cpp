/*
 * Ties its object's place in the shared default listener list to awake and onDestroy.
 */
#include "audio/default_audio_listener.h"

#include "audio/listener_manager.h"

void DefaultAudioListener::awake() { Sorvane::ListenerManager::DefaultListeners().Add(gameObject()); }

void DefaultAudioListener::onDestroy() { Sorvane::ListenerManager::DefaultListeners().Remove(gameObject()); }
