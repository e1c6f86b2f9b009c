/*
 * Implements playback for the clip player and the particle system as flags, a clock and a list of
 * calls. Particle commands pass through each, which applies them to one system or the whole
 * subtree, while update moves the clock.
 */
#include "platform/engine/particle_system.h"

#include "platform/engine/game_object.h"
#include "platform/engine/legacy_clip_player.h"
#include "platform/engine/time.h"

namespace engine {

bool LegacyClipPlayer::play() {
    if (clip.empty()) return false;
    calls_.push_back("play " + clip + " " + std::to_string(wrapMode));
    playing_ = true;
    return true;
}

template <class F>
void ParticleSystem::each(bool withChildren, F&& f) {
    // A system without an object can only act on itself. The search below includes inactive
    // objects.
    if (!withChildren || !gameObject()) return f(*this);
    for (ParticleSystem* p : gameObject()->getComponentsInChildren<ParticleSystem>(true)) f(*p);
}

void ParticleSystem::play(bool withChildren) {
    each(withChildren, [](ParticleSystem& p) {
        p.calls_.push_back("play");
        // Playing again while already running keeps the time; after a stop it restarts from 0.
        if (!p.playing_) p.time_ = 0;
        p.playing_ = true;
    });
}

void ParticleSystem::stop(bool withChildren) {
    each(withChildren, [](ParticleSystem& p) {
        p.calls_.push_back("stop");
        p.playing_ = false;
    });
}

void ParticleSystem::clear(bool withChildren) {
    each(withChildren, [](ParticleSystem& p) { p.calls_.push_back("clear"); });
}

void ParticleSystem::fields(FieldIO& io) { io("looping", looping)("duration", duration)("playOnAwake", playOnAwake); }

// Starts without adding a "play" line to calls_.
void ParticleSystem::onEnable() {
    if (playOnAwake) {
        playing_ = true;
        time_ = 0;
    }
}

void ParticleSystem::update() {
    if (!playing_) return;
    time_ += Time::deltaTime();
    // With duration 5, a step from 4.9 to 5.1 ends at exactly 5. A looping system's time runs on
    // past its duration.
    if (!looping && time_ >= duration) {
        time_ = duration;
        playing_ = false;
    }
}

}  // namespace engine
