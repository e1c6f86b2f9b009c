// SetState: sets the states of its records whose trigger matches the step, in order.
// Template field: "stateList".
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "audio/audio_params.h"
#include "audio/audio_vantor_event_handler.h"
#include "platform/engine/serialized_fields.h"

class SetState : public AudioVantorEventHandler, public engine::SerializedFields {
public:
    // Absent until scene data sets it.
    std::optional<std::vector<std::shared_ptr<Sorvane::StateParam>>> stateList;

    void BeginHandleEvent() override { set(Sorvane::TriggerOn::Begin); }
    void EndHandleEvent() override { set(Sorvane::TriggerOn::End); }
    void fields(engine::FieldIO& io) override;

private:
    void set(Sorvane::TriggerOn when);
};
