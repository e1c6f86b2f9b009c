// ThrowImpactSound: the impact of a thrown object on a ground kind ("Grenade_Drop_" + kind) with
// the impulse as a game parameter on the object. Keeps the object registered while it lives.
#pragma once

#include <memory>
#include <string>

#include "audio/audio_event_3d.h"
#include "audio/ground_texture_type.h"

class ThrowImpactSound {
public:
    explicit ThrowImpactSound(engine::GameObject* gameObj);

    void Play(GroundTextureType type, float value);
    // The event becomes "Grenade_Drop_" + the kind's name; eventName keeps its first value.
    void SetTexture(GroundTextureType type);
    void SetImpulse(float value);

    std::string eventName = "Grenade_Drop_Dirt";
    std::string rtpc = "ThrowImpactImpulse";
    std::unique_ptr<AudioEvent3D> m_AudioEvent3D;
};
