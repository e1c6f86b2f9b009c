// The start code of the sound engine, run by its initializer: the bank folders (base, writable,
// patch, decoded) and the first bank. The facade puts it in place when it is created.
#pragma once

#include "platform/sound/sound_engine.h"

namespace Sorvane {

constexpr const char* kSoundPlatformFolder = "Android";

// False (the engine is shut down again) when the base folder cannot be set.
bool startSoundEngine(engine::sound::SoundEngine& engine, const engine::sound::InitSettings& settings);

}  // namespace Sorvane
