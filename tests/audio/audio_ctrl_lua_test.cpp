// The facade as the scripts see it: the global module's AudioCtrl through the binding.
#include <gtest/gtest.h>

#include "audio/audio_ctrl.h"
#include "audio/audio_manager.h"
#include "audio/listener_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/lua/class.h"
#include "platform/lua/vm.h"
#include "platform/sound/sound_components.h"

namespace {

// Sets up a world with a facade object, a second registered object and a VM in which scripts reach
// both: the facade through AudioCtrl.instance, the other through the global "piece".
class AudioCtrlLuaTest : public ::testing::Test {
protected:
    AudioCtrlLuaTest() {
        Sorvane::ListenerManager::reset();
        engine.init({});
        facade = engine::GameObject::create("ResourceManager");
        ctrl = facade->addComponent<AudioCtrl>();
        engine.registerObject(facade, "Global SoundObject");
        Sorvane::AudioManager::Instance()->Init(facade);
        piece = engine::GameObject::create("Piece");
        Sorvane::AudioManager::Instance()->RegisterGameObj(piece, "Piece");
        // Scene objects are the engine area's to register; the least the calls below need.
        lua::Class<engine::GameObject>(lua::Module(vm, "engine"), "GameObject");
        AudioCtrl::luaRegister(lua::Module(vm));
        AudioCtrl::luaRegisterCallbacks(vm);
        // Pushing the object relies on the GameObject class registered above, so this comes after
        // the bindings.
        lua::push(vm.state(), piece);
        lua_setglobal(vm.state(), "piece");
    }
    // The body runs before the members are destroyed, so the managers go while the world and the
    // VM still exist.
    ~AudioCtrlLuaTest() override {
        Sorvane::AudioManager::destroy();
        Sorvane::ListenerManager::reset();
    }
    engine::Value eval(const std::string& expr) { return vm.doString("return " + expr).at(0); }
    // Needs at least one played sound: back() of an empty list is undefined.
    const engine::sound::SoundEngine::Playing& last() const { return engine.playing().back(); }

    // Members are initialised in the order declared, so a manager left by an earlier test goes
    // before the new world is made, and the world is there before the engine is fetched. The comma
    // expression only turns the call into an initialiser.
    bool fresh = (Sorvane::AudioManager::destroy(), true);
    engine::World world;
    // A bare "engine" in this class is this member; "engine::" still means the namespace, because
    // lookup before "::" ignores variables.
    engine::sound::SoundEngine& engine = engine::sound::SoundEngine::current();
    lua::Vm vm;
    engine::GameObject* facade = nullptr;
    engine::GameObject* piece = nullptr;
    AudioCtrl* ctrl = nullptr;
};

TEST_F(AudioCtrlLuaTest, ScriptsReachTheFacadeThroughItsStaticInstance) {
    EXPECT_TRUE(eval("AudioCtrl.instance == AudioCtrl.instance").as<bool>());
    EXPECT_EQ(eval("AudioCtrl.instance:getPreloadFileCount()"), engine::Value(std::int64_t{1}));
    EXPECT_EQ(eval("AudioCtrl.instance:PlaySound('Play_A')"), engine::Value(std::int64_t{1}));
    // A sound played without an object is expected on the facade's object; the call below names
    // piece and must land there.
    EXPECT_EQ(last().object, engine.objectId(facade));
    vm.doString("AudioCtrl.instance:PlaySound('Play_B', piece)");
    EXPECT_EQ(last().object, engine.objectId(piece));
    vm.doString("AudioCtrl.instance:PlaySoundAtGameObjPositioning('Play_C', piece)");
    EXPECT_EQ(last().eventName, "Play_C");

    // Play_A and Play_B are entries 0 and 1 of the playing list, so the stop by name is checked on
    // the first and the stop of id 2 on the second. SoundCtrl comes last in the script because its
    // event is read with last().
    vm.doString(R"(
        local a = AudioCtrl.instance
        a:StopSound('Play_A', 20000)
        a:StopSound(2)
        a:StopSound()
        a:SetRTPCValue('Sound_Volume', 150)
        a:SetState('G', 'V')
        a:SetSwitch('S', 'W', piece)
        a:StunState(true)
        a:ActivateAudio(false)
        a:PlaySoundBulletFall(piece, 3, 1, 2.5)
        a:PlaySoundThrowImpact(piece, 2, 0.8)
        a:LoadBanks('A||B')
        a:SoundCtrl(false)
    )");
    // The facade limits what scripts pass: a fade of 20000 becomes 10000, and further down a
    // volume of 150 becomes 100.
    EXPECT_EQ(engine.playing()[0].stopFadeMs, 10000);
    EXPECT_TRUE(engine.playing()[1].stopped);
    EXPECT_EQ(engine.rtpc("Sound_Volume"), 100.f);
    EXPECT_EQ(engine.state("Grenade_Stun"), engine::sound::hashName("Start"));
    EXPECT_TRUE(engine.suspended());
    EXPECT_EQ(engine.rtpc("BulletShellSpeed"), 2.5f);
    EXPECT_EQ(engine.rtpc("ThrowImpactImpulse", piece), 0.8f);
    EXPECT_EQ(last().eventName, "Sound_Off");
    bool sawBullet = false;
    // The list is searched because later calls of the script add events after this one.
    for (const auto& p : engine.playing()) sawBullet |= p.eventName == "Bullet_Rifle_Road";
    EXPECT_TRUE(sawBullet);

    // Kept for the end: assigning nil in the script clears the C++ static itself, and the calls
    // above need it set.
    vm.doString("AudioCtrl.instance = nil");
    EXPECT_EQ(AudioCtrl::instance.get(), nullptr);
}

TEST_F(AudioCtrlLuaTest, AVoiceCallbackOfAClosedVmIsDropped) {
    // The single marker lies at 0.0, so the first step already reports it to the script function.
    engine.setEventTiming("Play_Voice", 1.0, {0.0});
    vm.doString(R"(
        marks = {}
        AudioCtrl.instance:PlayVoice('Play_Voice', function(cookie, kind, info) marks[#marks + 1] = info.label end)
    )");
    world.step(0.016);
    EXPECT_EQ(eval("marks[1]"), engine::Value("Marker0"));

    // This callback is still pending when the VM closes, and the next step must drop it without
    // calling into the closed VM.
    vm.doString("AudioCtrl.instance:PlayVoice('Play_Voice', function() error('called after restart') end)");
    vm.close();
    // The capture starts after the close, so just the lines of the step count; a single one fails
    // the test.
    engine::Log::Capture log;
    world.step(0.016);
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
