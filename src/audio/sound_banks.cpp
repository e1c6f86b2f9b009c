#include "audio/sound_banks.h"

void SoundBanks::BeginHandleEvent() {
    for (const auto& r : soundBankList)
        if (r && r->bank && r->load) r->bank->Load(false, false);
}

void SoundBanks::EndHandleEvent() {
    for (const auto& r : soundBankList)
        if (r && r->bank && r->unload) r->bank->Unload();
}
