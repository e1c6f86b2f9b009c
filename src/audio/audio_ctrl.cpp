#include "audio/audio_ctrl.h"

engine::Ref<AudioCtrl> AudioCtrl::instance;

void AudioCtrl::awake() { instance = this; }

int AudioCtrl::getPreloadFileCount() { return 1; }

engine::Routine AudioCtrl::preloadAsync(Step step) {
    if (step) step();
    co_await engine::NextFrame{};
}

void AudioCtrl::load() {}

void AudioCtrl::unload(bool) {}

engine::Routine AudioCtrl::unloadScene() { co_await engine::NextFrame{}; }
