/*
 * Ties a scene object's registration with the sound engine to the life of a component, and sends
 * its position through the audio manager. SoundPositioning adds a check on every update that sends
 * again only after a noticeable move or turn.
 */
#include "audio/sound_object.h"

#include <glm/geometric.hpp>

#include "audio/audio_manager.h"

namespace {
// The engine's vector equality: closer than 1e-5.
bool same(const glm::vec3& a, const glm::vec3& b) {
    // Compares squared lengths, which needs no square root: a gap of 0.0001 gives 1e-8 and counts
    // as different, 0.000001 gives 1e-12 and counts as equal.
    glm::vec3 d = a - b;
    return glm::dot(d, d) < 9.99999944e-11f;
}
}  // namespace

void SoundObject::SetObjetPositon() { Sorvane::AudioManager::Instance()->SetObjetPositon(gameObject()); }

void SoundObject::awake() {
    registered_ = Sorvane::AudioManager::Instance()->RegisterGameObj(gameObject(), gameObject()->name()) ==
                  engine::sound::Success;
    if (registered_) SetObjetPositon();
}

void SoundObject::start() { SetObjetPositon(); }

void SoundObject::onEnable() { SetObjetPositon(); }

void SoundObject::onDestroy() {
    // Gives back only a registration that awake obtained, so a failed one does not take away a
    // count held by another component.
    if (!registered_) return;
    registered_ = false;
    Sorvane::AudioManager::Instance()->UnregisterGameObj(gameObject());
}

void SoundPositioning::awake() {
    m_posData = engine::sound::Position{};
    SoundObject::awake();
}

void SoundPositioning::update() { Sorvane::trackPosition(*gameObject(), m_posData); }

namespace Sorvane {

void trackPosition(engine::GameObject& obj, engine::sound::Position& data) {
    engine::sound::Position now = engine::sound::SoundEngine::positionOf(obj);
    // The stored values change only when something is sent, so slow drift adds up against the last
    // sent position until it passes the limit.
    if (same(now.position, data.position) && same(now.forward, data.forward)) return;
    data.position = now.position;
    data.forward = now.forward;
    AudioManager::Instance()->SetObjetPositon(&obj);
}

}  // namespace Sorvane
