// GroundMaterialChecker: probes the ground under its object every interval seconds (scaled time)
// while someone listens, and raises onChanged when the material differs from the last one
// reported (it starts from Dirt). Without a subscriber the timer stands still. The probe ray
// starts rayLength above the object and reaches rayLength x 4 down.
#pragma once

#include <cstdint>

#include "audio/ground_texture_type.h"
#include "platform/engine/component.h"
#include "platform/runtime/event.h"

class GroundMaterialChecker : public engine::Component {
public:
    static constexpr float interval = 0.5f;
    static constexpr std::int32_t rayLength = 2;

    std::int32_t mask = 0;
    float timer = 0;
    GroundTextureType lastMaterial = GroundTextureType::Dirt;
    engine::Event<GroundTextureType> onChanged;

protected:
    void start() override;
    void update() override;
};
