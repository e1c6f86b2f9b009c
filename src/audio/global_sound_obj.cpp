/*
 * Registers its object through the counted registration in awake and refreshes the default
 * listeners every frame.
 */
#include "audio/global_sound_obj.h"

#include "audio/audio_manager.h"
#include "audio/listener_manager.h"
#include "foundation/tdebug.h"
#include "platform/engine/world.h"

void GlobalSoundObj::awake() {
    Sorvane::AudioManager::Instance()->RegisterGameObj(gameObject(), "Global SoundObject");
    TDebug::logDebug("Register: Global SoundObject");
    // Only an object without a parent is marked here to outlive scene loads.
    if (!gameObject()->parentObject()) engine::dontDestroyOnLoad(gameObject());
}

void GlobalSoundObj::update() { Sorvane::ListenerManager::DefaultListeners().Refresh(); }

void GlobalSoundObj::Destroy() {
    if (!engine::sound::SoundEngine::initialized()) return;
    Sorvane::AudioManager::Instance()->UnregisterGameObj(gameObject());
    TDebug::logDebug("Unregister: Global SoundObject");
}
