/*
 * Prepares the sound engine's search folders and then loads the first bank. Only a base folder
 * that cannot be set makes the start fail.
 */
#include "audio/sound_engine_start.h"

#include "platform/engine/application.h"
#include "platform/engine/log.h"

namespace Sorvane {

bool startSoundEngine(engine::sound::SoundEngine& engine, const engine::sound::InitSettings& settings) {
    using engine::Application;
    // An install path "/app" and a basePath "Audio" give "/app/Audio/Android".
    const std::string base = Application::installPath() + "/" + settings.basePath + "/" + kSoundPlatformFolder;
    if (engine.setBasePath(base) != engine::sound::Success) {
        engine::Log::error("Sound engine: cannot set the base folder " + base + "; no sound for this run");
        return false;
    }
    const std::string& writable = Application::writablePath();
    // The folders must be added before the load below, so that Init.bnk can be looked up in them
    // too.
    engine.addBasePath(writable + "/");
    engine.addBasePath(writable + "/Patch/Audio/GeneratedSoundBanks/" + kSoundPlatformFolder);
    if (settings.keepDecodedBanks) engine.addBasePath(writable + "/" + settings.decodedBankPath);
    // A failure here is only logged, and the function still returns true.
    if (engine.loadBank("Init.bnk") != engine::sound::Success) engine::Log::error("Sound engine: cannot load Init.bnk");
    engine::Log::info("Sound engine: started, banks from " + base);
    return true;
}

}  // namespace Sorvane
