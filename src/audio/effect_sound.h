// EffectSound2D and EffectSound3D: post param's event at begin or end (its trigger) and, with
// param.stop, stop it at end with a fade of transitionDuration seconds in whole milliseconds.
// Template fields: "param", "transitionDuration".
#pragma once

#include <memory>

#include "audio/audio_params.h"
#include "audio/audio_vantor_event_handler.h"
#include "platform/engine/serialized_fields.h"

class EffectSound2D : public AudioVantorEventHandler, public engine::SerializedFields {
public:
    std::shared_ptr<Sorvane::EffectSoundParam> param = std::make_shared<Sorvane::EffectSoundParam>();
    float transitionDuration = 0.3f;

    void BeginHandleEvent() override;
    void EndHandleEvent() override;
    void fields(engine::FieldIO& io) override;

protected:
    // Null: the global sound object.
    virtual engine::GameObject* target() const { return nullptr; }
};

class EffectSound3D : public EffectSound2D {
protected:
    engine::GameObject* target() const override { return gameObject(); }
};

namespace Sorvane {
// Seconds to whole milliseconds, the fraction dropped.
int fadeMilliseconds(float seconds);
}  // namespace Sorvane
