/*
 * Plays an impact by choosing the event name, setting the impulse and then posting, in that order,
 * so the post uses both.
 */
#include "audio/throw_impact_sound.h"

// eventName is declared before m_AudioEvent3D and is therefore already set when it is used here.
ThrowImpactSound::ThrowImpactSound(engine::GameObject* gameObj)
    : m_AudioEvent3D(std::make_unique<AudioEvent3D>(eventName, gameObj)) {}

void ThrowImpactSound::Play(GroundTextureType type, float value) {
    SetTexture(type);
    SetImpulse(value);
    m_AudioEvent3D->PostByName();
}

void ThrowImpactSound::SetTexture(GroundTextureType type) {
    m_AudioEvent3D->EventName("Grenade_Drop_" + valueName(type));
}

void ThrowImpactSound::SetImpulse(float value) { m_AudioEvent3D->SetRTPCValue(rtpc, value); }
