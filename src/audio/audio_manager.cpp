#include "audio/audio_manager.h"

#include <memory>

namespace Sorvane {

namespace {
std::unique_ptr<AudioManager>& theOne() {
    static std::unique_ptr<AudioManager> m;
    return m;
}
}  // namespace

AudioManager* AudioManager::Instance() { return theOne().get(); }

AudioManager* AudioManager::create() {
    if (!theOne()) theOne() = std::make_unique<AudioManager>();
    return theOne().get();
}

void AudioManager::destroy() { theOne().reset(); }

void AudioManager::AddAkAudioListener(engine::GameObject* obj) {
    // The stand-in has no cameras yet, so the given object is the choice.
    if (!obj || obj == listener_.get()) return;
    listener_ = obj;
}

}  // namespace Sorvane
