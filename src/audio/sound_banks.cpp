/*
 * Loads and unloads the listed banks as the template begins and ends, skipping empty slots and
 * records without a bank.
 */
#include "audio/sound_banks.h"

#include "audio/audio_fields.h"

void SoundBanks::fields(engine::FieldIO& io) { Sorvane::audio_fields::field(io, "soundBankList", soundBankList); }

void SoundBanks::BeginHandleEvent() {
    for (const auto& r : soundBankList)
        if (r && r->bank && r->load) r->bank->Load(false, false);
}

void SoundBanks::EndHandleEvent() {
    // The unload flag is independent of load, so a record may load its bank and leave it loaded
    // here.
    for (const auto& r : soundBankList)
        if (r && r->bank && r->unload) r->bank->Unload();
}
