// A world with a running sound engine, a fresh audio manager and a global sound object.
#pragma once

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "audio/audio_manager.h"
#include "audio/listener_manager.h"
#include "platform/engine/world.h"
#include "platform/sound/sound_engine.h"

class AudioFixture : public ::testing::Test {
protected:
    AudioFixture() {
        Sorvane::ListenerManager::reset();
        engine.init({});
        global = engine::GameObject::create("Global");
        engine.registerObject(global, "Global SoundObject");
        audio->Init(global);
        engine.clearCalls();
    }
    ~AudioFixture() override {
        Sorvane::AudioManager::destroy();
        Sorvane::ListenerManager::reset();
    }

    // Calls of the engine that start with op.
    size_t count(const std::string& op) const {
        const auto& c = engine.calls();
        return std::count_if(c.begin(), c.end(), [&](const std::string& l) { return l.rfind(op, 0) == 0; });
    }
    const engine::sound::SoundEngine::Playing* last() const {
        return engine.playing().empty() ? nullptr : &engine.playing().back();
    }

    // The manager of an earlier test goes before this one's is made.
    bool fresh = (Sorvane::AudioManager::destroy(), true);
    engine::World world;
    engine::sound::SoundEngine& engine = engine::sound::SoundEngine::current();
    Sorvane::AudioManager* audio = Sorvane::AudioManager::Instance();
    engine::GameObject* global = nullptr;
};
