#include "startup/game.h"

#include <chrono>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "audio/audio_ctrl.h"
#include "battle/model/ai_player.h"
#include "battle/model/main_player.h"
#include "battle/model/roundboard_manager.h"
#include "foundation/http_helper.h"
#include "foundation/tdebug.h"
#include "net/space/ivrel.h"
#include "net/space/space.h"
#include "net/stream/events.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/gl.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "resources/basic_scene.h"
#include "resources/game_scene_loader.h"
#include "resources/resource_manager.h"
#include "script/lua_proxy.h"
#include "startup/main.h"
#include "ui/ui_manager.h"

using ::testing::ElementsAre;

namespace {

std::vector<std::string>* g_seq = nullptr;

void note(const std::string& who) {
    if (!g_seq) return;
    g_seq->push_back(who + " mask=" + std::to_string(TDebug::currentMode) +
                     " ivrel=" + (Morvek::Ivrel::inst ? "1" : "0") +
                     " types=" + std::to_string(Morvek::EntityCreator::inst().protoTypes.size()));
}

// Placed in the scene before start-up, each is adopted by its singleton and records its hooks.
struct ProbeResourceManager : ResourceManager {
    void onInit() override {
        note("ResourceManager");
        ResourceManager::onInit();
    }
    void onUnInit() override {
        note("~ResourceManager");
        ResourceManager::onUnInit();
    }
};
struct ProbeGameSceneLoader : GameSceneLoader {
    void onInit() override { note("GameSceneLoader"); }
    void onUnInit() override { note("~GameSceneLoader"); }
};
struct ProbeUIManager : UI::UIManager {
    void onInit() override { note("UI.UIManager"); }
    void onUnInit() override { note("~UI.UIManager"); }
};
struct ProbeBasicScene : BasicScene {
    void onInit() override { note("BasicScene"); }
    void onUnInit() override { note("~BasicScene"); }
};
struct ProbeLuaProxy : LuaProxy {
    void onInit() override { note("LuaProxy"); }
    void onUnInit() override { note("~LuaProxy"); }
};

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedMode_ = TDebug::currentMode;
        TDebug::initTDebugMode(15);
        Morvek::EntityCreator::inst().protoTypes.clear();
        engine::Application::setPaths("/install", "/writable");
        g_seq = &seq;
    }
    void TearDown() override {
        g_seq = nullptr;
        TDebug::currentMode = savedMode_;
        Morvek::EntityCreator::inst().protoTypes.clear();
    }
    void startClient() {
        world.createObject("Main", world.createScene("Main"))->addComponent<Main>();
        world.step(1.0 / 30);
    }
    void placeProbes() {
        auto* o = world.createObject("probes");
        o->addComponent<ProbeResourceManager>();
        o->addComponent<ProbeGameSceneLoader>();
        o->addComponent<ProbeUIManager>();
        o->addComponent<ProbeBasicScene>();
        o->addComponent<ProbeLuaProxy>();
    }
    std::vector<std::string> names(const std::vector<engine::Component*>& cs) {
        std::vector<std::string> out;
        for (auto* c : cs) out.push_back(c->typeName());
        return out;
    }

    std::vector<std::string> seq;
    engine::Log::Capture log;
    engine::World world;

private:
    int savedMode_ = 0;
};

TEST_F(GameTest, StartUpBuildsEverythingInOrder) {
    startClient();
    Game* game = world.findObjectOfType<Game>();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->Initialized());
    EXPECT_EQ(engine::Application::sleepTimeout(), engine::Application::kNeverSleep);
    EXPECT_THAT(names(game->gameObject()->components()),
                ElementsAre("engine.Transform", "Game", "Morvek.Ivrel", "Morvek.Frames", "Morvek.Timer",
                            "Morvek.IvrelDebug", "HttpHelper"));
    EXPECT_EQ(Morvek::Ivrel::inst.get(), game->getComponent<Morvek::Ivrel>());
    EXPECT_EQ(HttpHelper::ins.get(), game->getComponent<HttpHelper>());

    auto& types = Morvek::EntityCreator::inst().protoTypes;
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[0].first, "MainRole");
    EXPECT_EQ(types[0].second.name, "MainPlayer");
    EXPECT_EQ(types[1].first, "Player");
    EXPECT_EQ(types[1].second.name, "Player");
    EXPECT_EQ(types[2].first, "AI");
    EXPECT_EQ(types[2].second.name, "AIPlayer");

    std::vector<std::string> objects;
    for (auto* o : world.objects())
        if (o->keptAcrossLoads() && !o->parentObject() && o->name() != "Main") objects.push_back(o->name());
    EXPECT_THAT(objects,
                ElementsAre("Game", "ResourceManager", "GameSceneLoader", "UI.UIManager", "BasicScene", "LuaProxy"));
    EXPECT_TRUE(VantorSingleton<ResourceManager>::instance()->Initialized());
    EXPECT_TRUE(VantorSingleton<LuaProxy>::instance()->Initialized());
    EXPECT_EQ(TDebug::currentMode, DebugMode::error);
}

TEST_F(GameTest, ManagersAreInitialisedAfterTheSessionManagerUnderTheDefaultMask) {
    placeProbes();
    startClient();
    EXPECT_THAT(seq, ElementsAre("ResourceManager mask=15 ivrel=1 types=3", "GameSceneLoader mask=15 ivrel=1 types=3",
                                 "UI.UIManager mask=15 ivrel=1 types=3", "BasicScene mask=15 ivrel=1 types=3",
                                 "LuaProxy mask=15 ivrel=1 types=3"));
    EXPECT_EQ(TDebug::currentMode, DebugMode::error);
}

TEST_F(GameTest, MaskSilencesTheStartLines) {
    startClient();
    EXPECT_FALSE(log.contains("BasePath:"));
    engine::Application::raiseLowMemory();
    EXPECT_FALSE(log.contains("LowMemory waning process"));
}

TEST_F(GameTest, LowMemoryReachesGameOnlyAfterItStarted) {
    VantorSingleton<Game>::create();  // initialised, not started yet
    TDebug::initTDebugMode(15);
    engine::Application::raiseLowMemory();
    EXPECT_FALSE(log.contains("LowMemory waning process"));
    world.step(1.0 / 30);
    EXPECT_TRUE(log.contains("BasePath:/install/   SystemWriteablePath:/writable/"));
    engine::Application::raiseLowMemory();
    EXPECT_EQ(log.count("LowMemory waning process"), 1u);
}

TEST_F(GameTest, LowMemoryAfterTerminateDoesNotReviveTheResourceManager) {
    startClient();
    auto* rm = world.findObjectOfType<ResourceManager>();
    VantorSingleton<Game>::terminate();
    TDebug::initTDebugMode(15);
    engine::Application::raiseLowMemory();
    EXPECT_TRUE(log.contains("LowMemory waning process"));  // Game still listens
    EXPECT_FALSE(rm->Initialized());
    EXPECT_FALSE(VantorSingleton<ResourceManager>::exists());
}

TEST_F(GameTest, DestroyedGameIsNoLongerCalledOnLowMemory) {
    startClient();
    engine::destroyNow(world.findObjectOfType<Game>()->gameObject());
    TDebug::initTDebugMode(15);
    engine::Application::raiseLowMemory();
    EXPECT_FALSE(log.contains("LowMemory waning process"));
}

TEST_F(GameTest, ShutdownTerminatesManagersInItsOwnOrderAndKeepsObjects) {
    placeProbes();
    startClient();
    Game* game = world.findObjectOfType<Game>();
    int calls = 0;
    Morvek::EventCenter::recordMainThread();
    Morvek::Events::add("probeEvent", game, [&](const Morvek::EventArgs&) { ++calls; });
    seq.clear();
    VantorSingleton<Game>::terminate();
    EXPECT_THAT(seq, ElementsAre("~ResourceManager mask=8 ivrel=1 types=3", "~LuaProxy mask=8 ivrel=1 types=3",
                                 "~GameSceneLoader mask=8 ivrel=1 types=3", "~BasicScene mask=8 ivrel=1 types=3",
                                 "~UI.UIManager mask=8 ivrel=1 types=3"));
    Morvek::Events::fire("probeEvent");
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(game->alive());
    EXPECT_FALSE(game->Initialized());
    EXPECT_TRUE(Morvek::Ivrel::inst);  // the session manager is not part of shutdown
    for (auto* m : world.findObjectsOfType<VantorManager>()) EXPECT_TRUE(m->alive());
    EXPECT_FALSE(VantorSingleton<UI::UIManager>::exists());
}

TEST_F(GameTest, LateFrameClearsColourToOpaqueBlackOnly) {
    startClient();
    world.step(1.0 / 30);
    ASSERT_GE(engine::GL::clears().size(), 2u);
    const auto& c = engine::GL::clears().back();
    EXPECT_TRUE(c.clearColor);
    EXPECT_FALSE(c.clearDepth);
    EXPECT_EQ(c.color, glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(c.frame, 2);
}

TEST_F(GameTest, UIManagerTakesTheUIRoot) {
    engine::GameObject* root = world.createObject("UIRoot");
    EXPECT_EQ(VantorSingleton<UI::UIManager>::create()->root.get(), root->transform());
}

TEST_F(GameTest, RegisteringANonEntityIsRefused) {
    struct NotEntity {};
    EXPECT_FALSE(Morvek::EntityCreator::inst().reg("X", Morvek::EntityClass::of<NotEntity>()));
    EXPECT_FALSE(Morvek::EntityCreator::inst().reg("Y", Morvek::EntityClass::of<Morvek::Entity>()));
    EXPECT_EQ(log.count("wrong type , type must is a decedant of Entity"), 2u);
    EXPECT_TRUE(Morvek::EntityCreator::inst().protoTypes.empty());
}

TEST_F(GameTest, StartUpGivesTheLowerLayersWhatTheyTakeFromAbove) {
    startClient();
    Morvek::EventCenter::recordMainThread();

    const auto& loaders = VantorSingleton<ResourceManager>::instance()->loaders();
    ASSERT_EQ(loaders.size(), 9u);
    EXPECT_EQ(loaders.back().get(), AudioCtrl::instance.get());
    EXPECT_TRUE(engine::ComponentRegistry::instance().has("GameSceneView.EffectRecycler"));

    Morvek::Space space;
    space.init();
    Morvek::Events::fire("EnterSpace", engine::Value(std::make_shared<Morvek::EnterSpace>()));
    EXPECT_NE(std::dynamic_pointer_cast<RoundboardManager>(space.getRoundboardManager()), nullptr);
    space.destroy();

    // A refused request still answers, on the event center.
    std::vector<std::string> replies;
    Morvek::Events::add("HTTP_probe", this, [&](std::string text, std::string error) { replies.push_back(error); });
    HttpHelper::ins->request("http://127.0.0.1:1/", "", "probe", std::nullopt);
    for (int i = 0; i < 1000 && replies.empty(); ++i) {
        world.step(1.0 / 30);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Morvek::Events::remove(this);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_NE(replies[0], "");
}

}  // namespace
