// MenuSound: posts the events of its records whose trigger matches the step, in order.
// Template field: "soundList".
#pragma once

#include <memory>
#include <vector>

#include "audio/audio_params.h"
#include "audio/audio_vantor_event_handler.h"
#include "platform/engine/serialized_fields.h"

class MenuSound : public AudioVantorEventHandler, public engine::SerializedFields {
public:
    // New: a Begin record and an End record, neither holding an event.
    std::vector<std::shared_ptr<Sorvane::MenuSoundParam>> soundList{
        std::make_shared<Sorvane::MenuSoundParam>(Sorvane::MenuSoundParam{Sorvane::TriggerOn::Begin, nullptr}),
        std::make_shared<Sorvane::MenuSoundParam>(Sorvane::MenuSoundParam{Sorvane::TriggerOn::End, nullptr})};

    void BeginHandleEvent() override { post(Sorvane::TriggerOn::Begin); }
    void EndHandleEvent() override { post(Sorvane::TriggerOn::End); }
    void fields(engine::FieldIO& io) override;

private:
    void post(Sorvane::TriggerOn when);
};
