/*
 * Exercises the audio facade against a sound engine that records its calls, using bank files laid
 * out in a temporary directory. The base fixture sets the application paths and makes a bare
 * object; a test then writes the bank files it wants and calls boot, which adds the facade and
 * steps the world until its preload ends. That order matters, because what the preload finds on
 * disk decides whether the engine starts. The derived fixture boots with a full set of banks, so
 * its tests begin with a running engine and an empty call record. Checks read the engine's state:
 * posted events, loaded banks, parameters and listeners.
 */
#include "audio/audio_ctrl.h"

#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "audio/audio_manager.h"
#include "audio/default_audio_listener.h"
#include "audio/global_sound_obj.h"
#include "audio/listener_manager.h"
#include "audio/sound_object.h"
#include "platform/engine/application.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"
#include "platform/engine/world.h"
#include "platform/sound/sound_components.h"
#include "resources/common_resource.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
namespace sound = engine::sound;

class AudioCtrlTest : public ::testing::Test {
protected:
    // The facade component is not added here, only its object, so that a test can write bank files
    // or add other components before boot starts the preload.
    AudioCtrlTest() {
        Sorvane::ListenerManager::reset();
        fs::create_directories(root / "install");
        fs::create_directories(root / "writable");
        engine::Application::setPaths((root / "install").string(), (root / "writable").string());
        facade = engine::GameObject::create("ResourceManager");
    }
    // This body runs before the members are destroyed, so the manager goes while the world and its
    // objects still exist.
    ~AudioCtrlTest() override {
        Sorvane::AudioManager::destroy();
        Sorvane::ListenerManager::reset();
    }

    fs::path bankDir() const { return root / "install/Audio/GeneratedSoundBanks/Android"; }
    // An empty list still creates the folder. That gives a test the case of a base folder that
    // exists but holds no Init.bnk.
    void banks(std::initializer_list<const char*> names) {
        fs::create_directories(bankDir());
        for (const char* n : names) std::ofstream(bankDir() / n) << "bank";
    }
    // Adds the facade and runs its preload to the end; returns the frames it took.
    int boot() {
        ctrl = facade->addComponent<AudioCtrl>();
        steps = 0;
        // The callback counts the preload's progress reports in steps, which is why steps is reset
        // just before.
        engine::RoutineHandle h = ctrl->startRoutine(ctrl->preloadAsync([this] { ++steps; }));
        int frames = 0;
        // The limit of ten frames makes a preload that never ends show up as a wrong frame count
        // instead of a hanging test.
        while (!h.done() && frames < 10) {
            world.step(0.016);
            ++frames;
        }
        return frames;
    }
    size_t count(const std::string& op) const {
        size_t n = 0;
        // rfind with position 0 can match only at the start of the line, so this is a prefix test:
        // "SetState" also counts "SetState(7, 43) = 1".
        for (const auto& l : engine().calls()) n += l.rfind(op, 0) == 0;
        return n;
    }
    sound::SoundEngine& engine() const { return sound::SoundEngine::current(); }
    // Points into the engine's own list, so ask again after each post instead of keeping the
    // pointer. It is null before the first post.
    const sound::SoundEngine::Playing* last() const {
        return engine().playing().empty() ? nullptr : &engine().playing().back();
    }

    // Members are initialised in the order they are declared, so this one must stay first: a
    // manager left by an earlier test is destroyed before the new world exists. The comma
    // expression does the work and yields true.
    bool fresh = (Sorvane::AudioManager::destroy(), true);
    engine::World world;
    testsupport::TempDir tmp;
    // Refers into tmp and therefore has to be declared after it.
    const fs::path& root = tmp.path();
    engine::GameObject* facade = nullptr;
    AudioCtrl* ctrl = nullptr;
    int steps = 0;
};

TEST_F(AudioCtrlTest, BootBuildsTheInitializerAndTheGlobalObject) {
    banks({"Init.bnk"});
    EXPECT_EQ(boot(), 1);  // ends one frame after its step
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(AudioCtrl::instance.get(), ctrl);

    engine::GameObject* ak = facade->transform()->find("AkInitializer")->gameObject();
    ASSERT_NE(ak, nullptr);
    auto comps = ak->components();
    ASSERT_EQ(comps.size(), 3u);  // transform, terminator, then initializer
    EXPECT_NE(dynamic_cast<sound::Terminator*>(comps[1]), nullptr);
    EXPECT_NE(dynamic_cast<sound::Initializer*>(comps[2]), nullptr);

    EXPECT_TRUE(engine().isInitialized());
    const std::string w = (root / "writable").string();
    // The whole list is compared, so the order counts too: the installed banks, the writable
    // directory with a trailing slash, then the patch tree below it.
    EXPECT_EQ(engine().bankFolders(),
              (std::vector<std::string>{bankDir().string(), w + "/", w + "/Patch/Audio/GeneratedSoundBanks/Android"}));
    EXPECT_EQ(engine().bankCount("Init.bnk"), 1);

    // The facade's own object serves as the global sound object, and with no main camera it
    // carries the listener as well. A sound posted without an object must therefore show the
    // facade's id.
    EXPECT_NE(facade->getComponent<GlobalSoundObj>(), nullptr);
    EXPECT_EQ(engine().registeredName(facade), "Global SoundObject");
    EXPECT_EQ(Sorvane::AudioManager::Instance()->GlobalSoundObject(), facade);
    EXPECT_EQ(Sorvane::AudioManager::Instance()->listenerObject(), facade);  // no main camera
    EXPECT_NE(ctrl->PlaySound("Play_Click"), 0u);
    EXPECT_EQ(last()->object, engine().objectId(facade));
}

TEST_F(AudioCtrlTest, AnInitializerAlreadyThereIsKept) {
    banks({"Init.bnk"});
    facade->addComponent<CommonResource>();
    // The child is named "Mine", so the existing initializer can be found by its component but not
    // by the name "AkInitializer".
    engine::GameObject* own = engine::GameObject::create("Mine");
    own->transform()->setParent(facade->transform());
    own->addComponent<sound::Initializer>();  // starts the default way: no bank folders of ours

    engine::Log::Capture log;
    boot();
    EXPECT_EQ(facade->transform()->find("AkInitializer"), nullptr);
    // Zero matches for both texts show that neither the template nor the configuration was even
    // reported on; the single step shows that the preload still ran through.
    EXPECT_EQ(log.count("scriptprefab"), 0u);
    EXPECT_EQ(log.count("AkInitializerConfig"), 0u);
    EXPECT_EQ(steps, 1);
}

TEST_F(AudioCtrlTest, AMissingTemplateFallsBackToTheBuiltInitializer) {
    banks({"Init.bnk"});
    // With CommonResource present but just a bank file on disk, the preload has to end up with the
    // same child object and running engine as without it.
    facade->addComponent<CommonResource>();
    engine::Log::Capture log;
    boot();
    EXPECT_NE(facade->transform()->find("AkInitializer"), nullptr);
    EXPECT_TRUE(engine().isInitialized());
}

TEST_F(AudioCtrlTest, StartFailures) {
    {
        // No bank folder: stopped for the run, every call silent.
        engine::Log::Capture log;
        // banks was not called, so the folder does not exist and the engine stays uninitialised.
        // An id of 0 stands for a sound that was not posted.
        boot();
        EXPECT_FALSE(engine().isInitialized());
        EXPECT_TRUE(log.contains("cannot set the base folder"));
        engine::GameObject* obj = engine::GameObject::create("Obj");
        EXPECT_EQ(ctrl->PlaySound("Play_A"), 0u);
        EXPECT_EQ(ctrl->PlaySound("Play_A", obj), 0u);
        EXPECT_EQ(ctrl->PlaySoundAtGameObjPositioning("Play_A", obj), 0u);
        EXPECT_EQ(ctrl->PlayVoice("Play_A"), 0u);
        // These calls return nothing that is checked, so the empty playing list and the suspend
        // count of 0 have to show that they had no effect.
        ctrl->LoadBanks("A|B");
        ctrl->StunState(true);
        ctrl->ActivateAudio(false);
        EXPECT_TRUE(engine().playing().empty());
        EXPECT_EQ(engine().suspendCount(), 0);
        world.step(0.016);
    }
}

TEST_F(AudioCtrlTest, AFailingInitBankIsLoggedAndTheEngineRuns) {
    // Creates the folder without Init.bnk. Unlike a missing folder, this lets the engine start,
    // and sounds still get a nonzero id.
    banks({});
    engine::Log::Capture log;
    boot();
    EXPECT_TRUE(log.contains("cannot load Init.bnk"));
    EXPECT_TRUE(engine().isInitialized());
    EXPECT_NE(ctrl->PlaySound("Play_A"), 0u);
}

class AudioCtrlRunning : public AudioCtrlTest {
protected:
    AudioCtrlRunning() {
        banks({"Init.bnk", "A.bnk", "B.bnk", "C.bnk"});
        boot();
        obj = engine::GameObject::create("Piece");
        // Drops the calls made while booting, so that a test reading the call list sees its own
        // actions from the first entry on.
        engine().clearCalls();
    }
    engine::GameObject* obj = nullptr;
};

TEST_F(AudioCtrlRunning, SoundSwitchGatesOnlyTheGatedSounds) {
    using Op = std::function<bool()>;  // true when it posted
    // Shared with the lambdas below by reference. The loop sets it before each operation, and the
    // ones without a return value are judged by whether the playing list grew past it.
    size_t seen = 0;
    auto posted = [this](size_t& since) { return engine().playing().size() > since; };
    struct OpRow {
        const char* name;
        bool gated;
        Op op;
    };
    std::vector<OpRow> ops = {
        {"PlaySound(name)", true, [&] { return ctrl->PlaySound("Play_A") != 0; }},
        {"PlaySoundAtGameObjPositioning", true,
         [&] { return ctrl->PlaySoundAtGameObjPositioning("Play_A", obj) != 0; }},
        {"PlaySoundBulletFall", true,
         [&] {
             ctrl->PlaySoundBulletFall(obj, GroundTextureType::Road, GunType::Rifle, 3);
             return posted(seen);
         }},
        {"PlaySound(name, object)", false,
         [&] {
             // The SoundObject lasts for this one post. Destroying it at once leaves obj without
             // the component for the following rows and the next switch value.
             obj->addComponent<SoundObject>();
             bool p = ctrl->PlaySound("Play_A", obj) != 0;
             engine::destroyNow(obj->getComponent<SoundObject>());
             return p;
         }},
        {"PlayVoice", false, [&] { return ctrl->PlayVoice("Play_A") != 0; }},
        {"StunState", false,
         [&] {
             ctrl->StunState(true);
             return posted(seen);
         }},
        {"PlaySoundThrowImpact", false,
         [&] {
             ctrl->PlaySoundThrowImpact(obj, GroundTextureType::Metal, 0.5f);
             return posted(seen);
         }},
    };
    // An absent key counts as open, and so does 1. The row with 2 shows that the gate asks for
    // exactly 1, not for any nonzero value.
    struct SwitchRow {
        const char* what;
        std::optional<int> value;
        bool open;
    } switches[] = {{"absent", std::nullopt, true}, {"1", 1, true}, {"0", 0, false}, {"2", 2, false}};
    for (const SwitchRow& s : switches) {
        if (s.value) engine::Settings::setInt("SoundSwitch", *s.value);
        else engine::Settings::deleteKey("SoundSwitch");
        for (const OpRow& o : ops) {
            seen = engine().playing().size();
            // An ungated sound must post whatever the switch says. With the value 2, PlayVoice
            // gives !false || false, so true is wanted, while PlaySound(name) gives !true ||
            // false, so false is wanted.
            EXPECT_EQ(o.op(), !o.gated || s.open) << o.name << " with SoundSwitch " << s.what;
        }
    }
    // The shell speed is set before the gate.
    EXPECT_EQ(engine().rtpc("BulletShellSpeed"), 3.f);
    // The first post on record is the first row's, so booting itself had posted nothing.
    EXPECT_EQ(engine().playing().front().eventName, "Play_A");
}

TEST_F(AudioCtrlRunning, BankListsAndClamps) {
    // Splitting at the bars gives A, B, an empty part and C; the empty part must not reach the
    // engine as a load.
    ctrl->LoadBanks("A|B||C");
    std::vector<std::string> loads;
    for (const auto& l : engine().calls())
        if (l.rfind("LoadBank(", 0) == 0) loads.push_back(l.substr(9, 1));
    // "LoadBank(" is nine characters long, so the character taken from index 9 is the one-letter
    // bank name.
    EXPECT_EQ(loads, (std::vector<std::string>{"A", "B", "C"}));
    ctrl->LoadBank("B");
    ctrl->UnloadBank("B");
    // Loads are counted: LoadBanks brought B to 1, LoadBank to 2, and one unload takes it back to
    // 1, so the bank stays loaded.
    EXPECT_EQ(engine().bankCount("B"), 1);
    ctrl->UnloadBank("");

    struct Fade {
        int asked, sent;
    };
    // Fade times are held to the range 0 to 10000 ms: -50 becomes 0, 20000 becomes 10000, and 1200
    // passes unchanged.
    for (Fade f : {Fade{-50, 0}, Fade{20000, 10000}, Fade{1200, 1200}}) {
        ctrl->PlaySound("Play_Loop");
        EXPECT_EQ(ctrl->StopSound("Play_Loop", f.asked), 1);
        EXPECT_EQ(last()->stopFadeMs, f.sent) << f.asked;
    }
    ctrl->PlaySound("Play_Loop");
    ctrl->StopSound("Play_Loop");
    // Without a fade argument, 300 ms are sent.
    EXPECT_EQ(last()->stopFadeMs, 300);
    std::uint32_t id = ctrl->PlaySound("Play_One");
    ctrl->StopSound(id);
    EXPECT_TRUE(last()->stopped);
    // An empty name gives 2, where a stop that reached a playing sound gave 1 above.
    EXPECT_EQ(ctrl->StopSound(""), 2);
    EXPECT_EQ(ctrl->StopSound("", 100), 2);

    struct Param {
        std::function<void()> set;
        const char* name;
        float want;
    } params[] = {
        {[&] { ctrl->SetRTPCValue("Sound_Volume", 150); }, "Sound_Volume", 100},
        {[&] { ctrl->SetRTPCValue("Music_Volume", -1); }, "Music_Volume", 0},
        {[&] { ctrl->SetFallSpeed(150); }, "FallSpeed", 150},
    };
    // SetRTPCValue holds values to 0 to 100, so 150 arrives as 100 and -1 as 0. SetFallSpeed does
    // not go through that clamp, and its 150 arrives whole.
    for (const Param& p : params) {
        p.set();
        EXPECT_EQ(engine().rtpc(p.name), p.want) << p.name;
    }
}

TEST_F(AudioCtrlRunning, SwitchesStatesAndActivity) {
    ctrl->SoundCtrl(false);
    EXPECT_EQ(last()->eventName, "Sound_Off");
    ctrl->VoiceCtrl(true);
    EXPECT_EQ(last()->eventName, "Voice_On");
    ctrl->MusicCtrl(false);
    EXPECT_EQ(last()->eventName, "Music_Off");
    ctrl->StunState(false);
    // The engine keeps states and switch values as hashes of their names, so the expected name is
    // hashed for the comparison. Ending the stun both sets the state and posts an event.
    EXPECT_EQ(engine().state("Grenade_Stun"), sound::hashName("End"));
    EXPECT_EQ(last()->eventName, "Grenade_Stun_End");
    ctrl->ActivateAudio(false);
    EXPECT_TRUE(engine().suspended());
    ctrl->ActivateAudio(true);
    EXPECT_FALSE(engine().suspended());
    EXPECT_EQ(engine().renderCount(), 2);

    ctrl->SetDefaultAudioListener(obj);
    // Asking twice for the same object must still leave one id in the engine's list, which is read
    // after a frame has passed.
    ctrl->SetDefaultAudioListener(obj);
    world.step(0.016);
    EXPECT_EQ(engine().defaultListeners(), std::vector<std::uint64_t>{engine().objectId(obj)});

    obj->addComponent<SoundObject>();
    ctrl->SetSwitch("GroundTexture", "Wood", obj);
    EXPECT_EQ(engine().switchValue("GroundTexture", obj), sound::hashName("Wood"));
}

TEST_F(AudioCtrlRunning, ListenerFollowsTheMainCameraAfterASceneLoad) {
    engine::GameObject* cam = engine::GameObject::create("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<engine::Camera>();
    // What the scene loader does after each load.
    Sorvane::AudioManager::Instance()->AddAkAudioListener(facade);
    // The facade is passed in, but the tagged camera takes the listener. The facade loses its
    // listener component and yet stays registered, as sounds without an object are posted on it.
    EXPECT_EQ(Sorvane::AudioManager::Instance()->listenerObject(), cam);
    EXPECT_EQ(facade->getComponent<sound::Listener>(), nullptr);
    EXPECT_NE(ctrl->PlaySound("Play_A"), 0u);  // the global object stays registered
    EXPECT_TRUE(engine().isRegistered(facade));
}

TEST_F(AudioCtrlRunning, UnloadSceneStopsEverythingInOneFrame) {
    engine::RoutineHandle h = ctrl->startRoutine(ctrl->unloadScene());
    // The event is posted while the routine starts, before any frame has passed; the routine
    // itself ends one frame later.
    EXPECT_EQ(last()->eventName, "Stop_All_Sound");
    EXPECT_FALSE(h.done());
    world.step(0.016);
    EXPECT_TRUE(h.done());
}

TEST_F(AudioCtrlRunning, WhatTheViewsAndScriptsPostIsPinned) {
    // The positioned one-shot: position first, then the post, then the object goes.
    obj->transform()->setPosition({4, 0, -2});
    std::uint32_t id = ctrl->PlaySoundAtGameObjPositioning("Play_Land", obj);
    ASSERT_NE(id, 0u);
    std::vector<std::string> ops;
    // Keeps the part before the bracket, so the comparison covers the names and order of the calls
    // but not their arguments.
    for (const auto& l : engine().calls()) ops.push_back(l.substr(0, l.find('(')));
    EXPECT_EQ(ops, (std::vector<std::string>{"RegisterGameObj", "SetPosition", "PostEvent", "UnregisterGameObj"}));
    EXPECT_FALSE(engine().isRegistered(obj));
    // The position is optional. Asserting it first keeps the next line from reading an empty
    // value.
    ASSERT_TRUE(engine().findPlaying(id)->position);
    EXPECT_EQ(engine().findPlaying(id)->position->position, glm::vec3(4, 0, -2));

    // Voices ask for markers, with or without a callback of the caller's.
    for (std::uint32_t v :
         {ctrl->PlayVoice("Play_Voice"), ctrl->PlayVoice("Play_Voice", [](const engine::Value&, sound::CallbackType,
                                                                          const sound::CallbackInfo&) {})}) {
        ASSERT_NE(v, 0u);
        EXPECT_EQ(engine().findPlaying(v)->flags, static_cast<std::uint32_t>(sound::Marker));
        EXPECT_TRUE(engine().findPlaying(v)->cookie.isNil());
    }

    // The facade adds a listener component each time, even when one is there.
    ctrl->SetDefaultAudioListener(obj);
    ctrl->SetDefaultAudioListener(obj);
    EXPECT_EQ(obj->getComponents<DefaultAudioListener>().size(), 2u);

    // Banks load without decoding.
    ctrl->LoadBank("A");
    EXPECT_EQ(engine().bankCount("A"), 1);
    EXPECT_FALSE(engine().bankDecoded("A"));
    EXPECT_FALSE(engine().bankSavedDecoded("A"));
}

TEST_F(AudioCtrlRunning, VoiceMarkersComeInALaterFrame) {
    engine().setEventTiming("Play_Voice", 1.0, {0.0});
    std::vector<std::string> got;
    auto cb = [&](const engine::Value&, sound::CallbackType t, const sound::CallbackInfo& i) {
        got.push_back(i.label);
    };
    EXPECT_NE(ctrl->PlayVoice("Play_Voice", cb), 0u);
    // This post adds nothing to got, which is why a single marker is expected below although two
    // voices play.
    EXPECT_NE(ctrl->PlayVoice("Play_Voice"), 0u);  // notifications to the manager, which ignores them
    // The marker sits at time 0.0, yet the callback has not run inside PlayVoice: it is delivered
    // by the next world step.
    EXPECT_TRUE(got.empty());
    world.step(0.016);
    EXPECT_EQ(got, (std::vector<std::string>{"Marker0"}));
    EXPECT_EQ(ctrl->PlayVoice(""), 0u);
}

}  // namespace
