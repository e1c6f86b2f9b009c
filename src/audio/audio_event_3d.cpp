/*
 * Ties one event to one scene object and pairs each successful registration with a single release,
 * made by Unregister or at the latest by the destructor. Posting does not look at isRegister,
 * while Update does nothing until Register has been called.
 */
#include "audio/audio_event_3d.h"

#include "audio/audio_manager.h"
#include "audio/sound_object.h"

using Sorvane::AudioManager;

AudioEvent3D::AudioEvent3D(const std::string& eventName, engine::GameObject* gameObj)
    : m_AudioEvent(std::make_shared<Sorvane::AudioEvent>()), m_GameObject(gameObj) {
    m_AudioEvent->name = eventName;
    Register();
}

AudioEvent3D::AudioEvent3D(std::shared_ptr<Sorvane::AudioEvent> audioEvent, engine::GameObject* gameObj)
    : m_AudioEvent(std::move(audioEvent)), m_GameObject(gameObj) {}

AudioEvent3D::~AudioEvent3D() { Unregister(); }

void AudioEvent3D::Register() {
    if (isRegister) return;
    m_posData = engine::sound::Position{};
    engine::GameObject* o = m_GameObject.get();
    // A missing object or a refused registration leaves isRegister false, so a later call tries
    // again and Unregister releases nothing.
    if (!o || AudioManager::Instance()->RegisterGameObj(o, o->name()) != engine::sound::Success) return;
    SetObjetPositon();
    isRegister = true;
}

void AudioEvent3D::Unregister() {
    // Only a registration of its own is released.
    if (!isRegister) return;
    // Cleared first, so a following call or the destructor cannot release the counted registration
    // twice.
    isRegister = false;
    AudioManager::Instance()->UnregisterGameObj(m_GameObject.get());
}

std::uint32_t AudioEvent3D::Post() { return m_AudioEvent ? m_AudioEvent->Post(m_GameObject.get()) : 0; }

std::uint32_t AudioEvent3D::PostByName() {
    if (!m_AudioEvent) return 0;
    // An event built from a plain name has no reference and is therefore invalid, so AudioEvent
    // would post nothing. Its stored name goes through the manager instead.
    if (m_AudioEvent->ObjectReference()) return m_AudioEvent->PostByName(m_GameObject.get());
    if (m_AudioEvent->name.empty()) return 0;
    return AudioManager::Instance()->PlaySound(m_AudioEvent->name, m_GameObject.get());
}

void AudioEvent3D::SetObjetPositon() { AudioManager::Instance()->SetObjetPositon(m_GameObject.get()); }

void AudioEvent3D::Update() {
    if (!m_posData || !m_GameObject) return;
    Sorvane::trackPosition(*m_GameObject.get(), *m_posData);
}

void AudioEvent3D::SetSwitch(const std::string& switchGroup, const std::string& switchValue) {
    engine::sound::SoundEngine::current().setSwitch(switchGroup, switchValue, m_GameObject.get());
}

void AudioEvent3D::SetRTPCValue(const std::string& rtpc, float value) {
    engine::sound::SoundEngine::current().setRTPCValue(rtpc, value, m_GameObject.get());
}
