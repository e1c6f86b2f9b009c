// SoundBanks: loads its banks at begin and releases them at end (per record's load / unload), so
// a template keeps its banks loaded while it is active; counted loads let templates share banks.
// Template field: "soundBankList".
#pragma once

#include <memory>
#include <vector>

#include "audio/audio_params.h"
#include "audio/audio_vantor_event_handler.h"
#include "platform/engine/serialized_fields.h"

class SoundBanks : public AudioVantorEventHandler, public engine::SerializedFields {
public:
    // New: one empty slot.
    std::vector<std::shared_ptr<Sorvane::SoundBankParam>> soundBankList{nullptr};

    void BeginHandleEvent() override;
    void EndHandleEvent() override;
    void fields(engine::FieldIO& io) override;
};
