// Sorvane::AudioManager: the one audio manager, stored when it is created (never made lazily).
// So far it keeps which scene object carries the audio listener. Main thread only.
#pragma once

#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

namespace Sorvane {

class AudioManager {
public:
    // Null before create().
    static AudioManager* Instance();
    static AudioManager* create();
    static void destroy();

    // Moves the listener to the given object (the main camera's when there is one): nothing
    // when that object is null or already the listener object.
    void AddAkAudioListener(engine::GameObject* obj);
    engine::GameObject* listenerObject() const { return listener_.get(); }

private:
    engine::Ref<engine::GameObject> listener_;
};

}  // namespace Sorvane
