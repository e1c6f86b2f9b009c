// Parameter records that pair a typed audio reference with the moment it acts. A field that
// scene data did not fill holds nothing (a null pointer), never a fresh reference.
#pragma once

#include <memory>

#include "audio/audio_base_type.h"

namespace Sorvane {

struct AudioSetting {};

enum class TriggerOn : std::int32_t { Begin = 0, End = 1 };

struct SoundBankParam {
    bool load = true;
    bool unload = true;
    std::shared_ptr<Bank> bank;
};

struct StateParam {
    TriggerOn trigger = TriggerOn::Begin;
    std::shared_ptr<State> state;
};

struct SwitchParam {
    TriggerOn trigger = TriggerOn::Begin;
    std::shared_ptr<Switch> audioSwitch;
};

struct EffectSoundParam {
    TriggerOn trigger = TriggerOn::Begin;
    std::shared_ptr<AudioEvent> audioEvent;
    bool stop = false;
};

struct MenuSoundParam {
    TriggerOn trigger = TriggerOn::Begin;
    std::shared_ptr<AudioEvent> audioEvent;
};

}  // namespace Sorvane
