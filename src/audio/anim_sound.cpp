/*
 * Forwards to the AudioManager singleton: the 2D calls name no object, the 3D calls pass the
 * component's own, and both stop with the same 300 ms linear fade.
 */
#include "audio/anim_sound.h"

#include "audio/audio_manager.h"

using Sorvane::AudioManager;

void AnimSound2D::PlaySound(const std::string& name) { AudioManager::Instance()->PlaySound(name); }

void AnimSound2D::StopSound(const std::string& name) {
    AudioManager::Instance()->StopSound(name, 300, Sorvane::Curve::Linear);
}

void AnimSound3D::PlaySound(const std::string& name) { AudioManager::Instance()->PlaySound(name, gameObject()); }

void AnimSound3D::StopSound(const std::string& name) {
    AudioManager::Instance()->StopSound(name, gameObject(), 300, Sorvane::Curve::Linear);
}
