/*
 * Runs the two scene switchers, BasicScene and GameSceneLoader, on top of a scene loader that
 * records its steps. A switch unloads the old map, loads the new one, makes it active and then
 * calls back. The recording loader and the test callbacks write to one shared trace, so a single
 * list shows the order across both. A second log records the lighting calls, which is where the
 * two switchers differ. The fixture points the file's globals at these logs before any switch
 * starts and clears them when it ends.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "resources/basic_scene.h"
#include "resources/game_scene_loader.h"
#include "resources/prefab_lightmap_data.h"
#include "resources/scene_fixture.h"

using ::testing::ElementsAre;

namespace {

// Borrowed pointers to members of the running fixture, null between tests. The engine creates the
// recording component through addComponent, which is given no arguments here, so the component
// reaches the logs this way. Its methods use the pointers unchecked and may run only while a
// fixture lives.
std::vector<std::string>* g_trace = nullptr;
engine::LightingLog::Capture* g_lighting = nullptr;

std::string activeName() {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s ? s->name() : "";
}

// The scene loader with its two steps recorded.
class RecordingScenes : public SceneResource {
public:
    engine::Routine unloadScene() override {
        g_trace->push_back("unload");
        // The call names the base class; a plain unloadScene() is virtual and would come back here
        // without end.
        engine::Routine base = SceneResource::unloadScene();
        co_await std::move(base);
    }
    engine::Routine loadScene() override {
        // The switcher must have set curSceneName by now, and the recorded name proves that it
        // did.
        g_trace->push_back("load " + curSceneName);
        engine::Routine base = SceneResource::loadScene();
        co_await std::move(base);
        g_trace->push_back("loaded, active " + activeName());
        // Drops the lighting calls made up to the end of the load, so setUps() counts only what
        // the switcher does afterwards.
        g_lighting->clear();
    }
};

// Counts lightmap set-ups by their write of the lightmaps mode; the comparison adds 0 or 1 for
// each recorded call.
size_t setUps() {
    size_t n = 0;
    for (const auto& c : g_lighting->calls()) n += c == "LightmapSettings.lightmapsMode";
    return n;
}

class SceneSwitchersTest : public SceneFixture {
protected:
    SceneSwitchersTest() {
        g_trace = &trace;
        g_lighting = &lighting;
        engine::GameObject* o = engine::GameObject::create("recording scenes");
        // Switches unload scenes, and the recorder has to outlive them together with its cached
        // archives.
        engine::dontDestroyOnLoad(o);
        recorder = o->addComponent<RecordingScenes>();
        // The fixture's own helpers, such as cached(), look through `scenes`, so they now see the
        // recorder's archives.
        scenes = recorder;
        basic = BasicScene::create();
        game = GameSceneLoader::create();
        engine::SceneManager::addBuiltInScene("Empty");
        manifest({{"map01/map01.ab", {}}, {"map02/map02.ab", {}}});
        // One root object with lightmap data gives a switcher something to set up after the load.
        nlohmann::json lit =
            nlohmann::json::array({{{"name", "lit"}, {"components", {{{"type", "PrefabLightmapData"}}}}}});
        mapArchive("Map01", lit);
        mapArchive("Map02", lit);
    }
    ~SceneSwitchersTest() override {
        g_trace = nullptr;
        g_lighting = nullptr;
    }

    // The line is built when the callback runs, so it holds the active scene and the number of
    // set-ups at that moment.
    BasicScene::Callback done() {
        return [this] { trace.push_back("done, active " + activeName() + ", set-ups " + std::to_string(setUps())); };
    }
    // The tests hold no routine handle for a switch, so they step a fixed number of frames, enough
    // for a whole switch.
    void settle() { frames(40); }
    // Compares only the end of each line, because some lines carry a time prefix.
    bool logged(const std::string& tail) const {
        for (const auto& t : log.texts())
            if (t.size() >= tail.size() && t.compare(t.size() - tail.size(), tail.size(), tail) == 0) return true;
        return false;
    }

    std::vector<std::string> trace;
    engine::LightingLog::Capture lighting;
    RecordingScenes* recorder = nullptr;
    BasicScene* basic = nullptr;
    GameSceneLoader* game = nullptr;
};

TEST_F(SceneSwitchersTest, SwitchOrderOfBothSwitchers) {
    struct Case {
        const char* name;
        std::function<void(const std::string&, BasicScene::Callback)> load;
        std::vector<std::string> first;
    };
    // The lists differ only in the last entry: GameSceneLoader sets up the lightmaps once between
    // activation and callback, BasicScene does not. "unload" comes first even when no map is
    // loaded yet, and the loader itself leaves "Untitled" active.
    const Case cases[] = {
        {"BasicScene",
         [&](const std::string& n, BasicScene::Callback cb) { basic->loadScene(n, cb); },
         {"unload", "load Map01", "loaded, active Untitled", "done, active Map01, set-ups 0"}},
        {"GameSceneLoader",
         [&](const std::string& n, BasicScene::Callback cb) { game->LoadScene(n, cb); },
         {"unload", "load Map01", "loaded, active Untitled", "done, active Map01, set-ups 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trace.clear();
        c.load("Map01", done());
        settle();
        EXPECT_EQ(trace, c.first);
        EXPECT_EQ(recorder->curSceneName, "Map01");

        // The second switch unloads the first map with its archives.
        trace.clear();
        c.load("Map02", done());
        settle();
        EXPECT_EQ(trace[0], "unload");
        EXPECT_EQ(trace[1], "load Map02");
        EXPECT_FALSE(engineScene("Map01"));
        EXPECT_FALSE(cached("map/map01/map01.ab"));
        EXPECT_TRUE(cached("map/map02/map02.ab"));
        EXPECT_EQ(activeName(), "Map02");

        // Unloading here puts the untitled scene back as the active one, which the next case
        // expects in its "loaded" entry.
        trace.clear();
        basic->unloadScene(done());
        settle();
        EXPECT_EQ(trace[0], "unload");
        EXPECT_FALSE(engineScene("Map02"));
    }
    EXPECT_TRUE(logged("GameSceneLoader begin to LoadScene\xEF\xBC\x9AMap01"));
    EXPECT_TRUE(logged("GameSceneLoader LoadScene CompleteMap01"));
}

TEST_F(SceneSwitchersTest, SwitchToTheLoadedSceneCallsBackAtOnce) {
    basic->loadScene("Map01", done());
    settle();
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    // Keeps the archive pointer, so that a release and reopening under the same path would show as
    // a different object.
    auto archive = recorder->systemBundles().at("map/map01/map01.ab");
    trace.clear();
    lighting.clear();

    basic->loadScene("Map01", done());
    game->LoadScene("Map01", done());
    // Both callbacks ran inside the calls, with no frame stepped and no "unload" or "load"
    // recorded.
    EXPECT_EQ(trace.size(), 2u);  // before either returned, no step
    settle();
    EXPECT_EQ(trace.size(), 2u);
    EXPECT_EQ(trace[0].rfind("done", 0), 0u);
    EXPECT_EQ(engine::SceneManager::GetActiveScene(), active);
    EXPECT_EQ(recorder->systemBundles().at("map/map01/map01.ab"), archive);
    EXPECT_TRUE(lighting.calls().empty());
}

TEST_F(SceneSwitchersTest, EmptyNamesEndWithAnErrorLineAndNoCallback) {
    basic->loadScene("", done());
    game->LoadScene("", done());
    settle();
    EXPECT_TRUE(trace.empty());
    auto texts = log.texts();
    // Gives the index of the first line with this ending, or -1 if there is none.
    auto at = [&](const std::string& tail) {
        for (size_t i = 0; i < texts.size(); ++i)
            if (texts[i].size() >= tail.size() &&
                texts[i].compare(texts[i].size() - tail.size(), tail.size(), tail) == 0)
                return static_cast<int>(i);
        return -1;
    };
    EXPECT_GE(at("UIScene loadSceneAsync name is null"), 0);
    int info = at("GameSceneLoader begin to LoadScene\xEF\xBC\x9A");
    int error = at("LoadScene name is null");
    ASSERT_GE(info, 0);
    // GameSceneLoader logs its start line before it checks the name, so the error comes directly
    // after it.
    EXPECT_EQ(error, info + 1);
    EXPECT_EQ(texts[error], "LoadScene name is null");  // the engine's log, no time prefix
    EXPECT_EQ(log.lines()[error].level, engine::LogLevel::Error);
}

TEST_F(SceneSwitchersTest, LoadEndedEarlySkipsActivationButCallsBack) {
    // Map09 is in no archive: the engine gives no operation and the load ends early.
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        trace.clear();
        log.clear();
        if (which == 0) basic->loadScene("Map09", done());
        else game->LoadScene("Map09", done());
        settle();
        ASSERT_FALSE(trace.empty());
        // Matches only the start, as the set-up count is not the point. The callback comes
        // although the old scene is still active, so being called back does not mean that the map
        // is there.
        EXPECT_EQ(trace.back().rfind("done, active Untitled", 0), 0u);
        EXPECT_TRUE(log.contains("SceneManager.SetActiveScene failed; scene 'Map09' is not loaded"));
        EXPECT_EQ(recorder->curSceneName, "Map09");
    }
}

TEST_F(SceneSwitchersTest, EmptySceneContentsThenLoadRunsInFull) {
    basic->loadScene("Map01", done());
    settle();
    auto archive = recorder->systemBundles().at("map/map01/map01.ab");

    basic->emptySceneContents();
    frames(1);
    EXPECT_EQ(activeName(), "Empty");
    EXPECT_EQ(engine::SceneManager::sceneCount(), 1);
    // The loader still names Map01 though the engine has dropped it. The next switch must
    // therefore not take the short way for a scene already loaded, which would call back without
    // loading.
    EXPECT_EQ(recorder->curSceneName, "Map01");  // the loader is not told

    trace.clear();
    basic->loadScene("Map01", done());
    settle();
    // The four entries are unload, load, loaded and done: a full switch.
    ASSERT_EQ(trace.size(), 4u);
    EXPECT_EQ(trace[0], "unload");
    EXPECT_EQ(trace[3].rfind("done, active Map01", 0), 0u);
    // The unload found no scene and released nothing; the load found the archive cached.
    EXPECT_EQ(recorder->systemBundles().at("map/map01/map01.ab"), archive);
}

TEST_F(SceneSwitchersTest, UnloadOperations) {
    // A null callback is allowed; the load simply ends without one.
    game->LoadScene("Map01", nullptr);
    settle();
    trace.clear();
    game->UnloadScene(done());
    settle();
    EXPECT_EQ(trace[0], "unload");
    EXPECT_EQ(trace.back().rfind("done", 0), 0u);
    EXPECT_FALSE(engineScene("Map01"));
    EXPECT_TRUE(logged("GameSceneLoader UnloadScene"));
    EXPECT_TRUE(logged("GameSceneLoader UnloadSceneAsync Done"));

    basic->loadScene("Map01", nullptr);
    settle();
    trace.clear();
    // The bare routine takes no callback, so "unload" is all that is traced.
    basic->startRoutine(basic->unloadSceneAsync());
    settle();
    EXPECT_THAT(trace, ElementsAre("unload"));
    EXPECT_FALSE(engineScene("Map01"));
}

}  // namespace
