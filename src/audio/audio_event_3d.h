// AudioEvent3D: one event bound to one scene object with a tracked position. Not a component: its
// owner calls Update each frame. Its registration of the object is counted, so dropping it leaves
// the object registered for anyone else who registered it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "audio/audio_base_type.h"
#include "platform/engine/ref.h"

class AudioEvent3D {
public:
    // A new event with the stored name eventName; registers the object.
    AudioEvent3D(const std::string& eventName, engine::GameObject* gameObj);
    // Keeps both; does not register.
    AudioEvent3D(std::shared_ptr<Sorvane::AudioEvent> audioEvent, engine::GameObject* gameObj);
    ~AudioEvent3D();
    AudioEvent3D(const AudioEvent3D&) = delete;
    AudioEvent3D& operator=(const AudioEvent3D&) = delete;

    void Register();
    void Unregister();
    std::uint32_t Post();
    std::uint32_t PostByName();
    void SetObjetPositon();
    void Update();
    std::string EventName() const { return m_AudioEvent ? m_AudioEvent->Name() : std::string(); }
    void EventName(const std::string& value) {
        if (m_AudioEvent) m_AudioEvent->Name(value);
    }
    void SetSwitch(const std::string& switchGroup, const std::string& switchValue);
    void SetRTPCValue(const std::string& rtpc, float value);

    std::shared_ptr<Sorvane::AudioEvent> m_AudioEvent;
    engine::Ref<engine::GameObject> m_GameObject;
    std::optional<engine::sound::Position> m_posData;  // none until Register
    bool isRegister = false;
};
