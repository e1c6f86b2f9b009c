/*
 * Runs whole map loads and unloads through the scene loader and checks what they leave behind. A
 * test writes the manifest and map archives into the install folder, starts a loader routine,
 * steps frames until it ends, then compares the script events, the log, the cached archives and
 * the engine's scene list. The archives have to be written before the routine starts. The progress
 * steps, the memory size and the engine's scenes are static engine state, so a test that depends
 * on them sets them itself before loading.
 */
#include "resources/scene_resource.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/transform.h"
#include "resources/scene_fixture.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

class SceneResourceTest : public SceneFixture {};

// The expected values fit a factor of 1 up to 1024 MB and 0.7 above it, with fractions cut off. At
// 1025 MB, 0.29 gives 20.3 and so 20, 0.57 gives 39.9 and so 39, and 0.8999999 gives 62.99 and so
// 62. At 1024 MB the last step gives 89.99999 and so 89. The 1, 2 and 100 around them are fixed
// marks that are not scaled.
TEST_F(SceneResourceTest, ProgressEventsFollowTheMemoryFactorInFloat) {
    struct Case {
        int memoryMB;
        std::vector<int> events;
    };
    // In float, 0.29 x 100 is 29 and 0.57 x 100 is 57 (28 and 56 in double); the engine's own
    // 0.9 ends the reading. The first value comes twice: the load starts in the routine phase and
    // the first wait for the end of the frame ends in that same frame.
    const Case cases[] = {
        {1024, {1, 2, 0, 0, 29, 57, 89, 100}},
        {1025, {1, 2, 0, 0, 20, 39, 62, 100}},
    };
    simpleMap("Map01");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memoryMB);
        engine::Application::state().systemMemoryMB = c.memoryMB;
        engine::SceneManager::setLoadProgressSteps({0.0f, 0.29f, 0.57f, 0.8999999f});
        // One recorder serves both cases, so events of the first load would otherwise be counted
        // in the second.
        scripts.events.clear();
        // The limit is inclusive: exactly 1024 MB still counts as low memory.
        EXPECT_EQ(scenes->isLowMemory(), c.memoryMB <= 1024);

        ASSERT_TRUE(runToEnd(scenes->startRoutine(scenes->_loadSceneAsync("Map01"))));
        EXPECT_EQ(scripts.progress(), c.events);
        EXPECT_EQ(scenes->curSceneName, "Map01");
        ASSERT_TRUE(engineScene("Map01"));
        // The next case loads the same map, so this copy has to be gone for that load to start
        // from nothing.
        ASSERT_TRUE(runToEnd(scenes->startRoutine(scenes->unloadScene())));
        EXPECT_FALSE(engineScene("Map01"));
    }
}

TEST_F(SceneResourceTest, ProgressAlreadyAtReadDoneFiresNoValue) {
    simpleMap("Map01");
    // With no steps the operation is ready at the first look, so no scaled value goes out, not
    // even a 0; only the fixed marks 1, 2 and 100 remain.
    engine::SceneManager::setLoadProgressSteps({});
    ASSERT_TRUE(runToEnd(scenes->startRoutine(scenes->_loadSceneAsync("Map01"))));
    EXPECT_THAT(scripts.progress(), ElementsAre(1, 2, 100));
    EXPECT_TRUE(engineScene("Map01"));
}

TEST_F(SceneResourceTest, LoadOpensTheSceneArchivesAndLoadsAdditively) {
    simpleMap("Map01");
    engine::Scene* base = engine::SceneManager::GetActiveScene();
    // loadScene takes no name and reads curSceneName, so the name must be set before the routine
    // starts.
    scenes->curSceneName = "Map01";
    // The counter is static and may already be above zero, so the test compares the difference:
    // one load makes exactly one release.
    const int releases = engine::assets::Resources::releaseCount();
    ASSERT_TRUE(runToEnd(scenes->startRoutine(scenes->loadScene())));

    engine::Scene* map = engineScene("Map01");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->rootObjects()[0]->name(), "ground");
    // The map is added beside the current scene and does not become the active one; a caller that
    // wants it active has to do that after the load.
    EXPECT_EQ(engine::SceneManager::GetActiveScene(), base);
    EXPECT_TRUE(cached("map/map01/map01.ab"));
    EXPECT_FALSE(cached("map/map"));  // the manifest archive is let go, the manifest kept
    ASSERT_TRUE(scenes->manifest);
    EXPECT_EQ(engine::assets::Resources::releaseCount(), releases + 1);
    EXPECT_TRUE(log.contains("begin to ResourceManager.instance.removeUnusedAssetsAsync() before loadscene Map01"));
    for (const char* line : {"begin to load scene:Map01", "begin to load scene dependencies:Map01",
                             "begin to load scene vantor ab file Map01", "SceneManager.LoadSceneAsync Map01",
                             "recording loading process Map01", "load scene onSceneProcess"})
        EXPECT_TRUE(log.contains(line)) << line;
}

TEST_F(SceneResourceTest, DependenciesSkipShaderArchivesAndMissingOnesAreLogged) {
    // Each dependency is one case. A path ending in "shaders.ab" is skipped, which takes in
    // "myshaders.ab", while "shaders_extra.ab" only contains the word and is opened. "base.ab" is
    // reached only through "tex.ab", and "gone.ab" is listed but never written to the folder.
    manifest(
        {{"map01/map01.ab",
          {"common/shaders.ab", "common/tex.ab", "common/myshaders.ab", "common/shaders_extra.ab", "common/gone.ab"}},
         {"common/tex.ab", {"common/base.ab"}}});
    mapArchive("Map01");
    for (const char* a : {"map/common/shaders.ab", "map/common/myshaders.ab", "map/common/shaders_extra.ab",
                          "map/common/tex.ab", "map/common/base.ab"})
        install.archive(a, {{"x.txt", "x"}});

    ASSERT_TRUE(runToEnd(scenes->startRoutine(scenes->_loadSceneAsync("Map01"))));
    EXPECT_FALSE(cached("map/common/shaders.ab"));
    EXPECT_FALSE(cached("map/common/myshaders.ab"));
    EXPECT_TRUE(cached("map/common/shaders_extra.ab"));
    EXPECT_TRUE(cached("map/common/tex.ab"));
    EXPECT_TRUE(cached("map/common/base.ab"));  // indirect
    EXPECT_TRUE(log.contains("can not find dependenicyAB:Map/common/gone.ab"));
    // A missing dependency costs one log line; the load still runs through to 100.
    EXPECT_EQ(scripts.progress().back(), 100);
    EXPECT_EQ(scenes->curSceneName, "Map01");
}

TEST_F(SceneResourceTest, NamesAreLowerCasedForArchivesOnly) {
    simpleMap("Map01");
    // The archives are found in lower case, the engine scene only by the name as written.
    scenes->curSceneName = "MAP01";
    ASSERT_TRUE(runToEnd(scenes->startRoutine(scenes->loadScene())));
    EXPECT_TRUE(cached("map/map01/map01.ab"));
    EXPECT_TRUE(log.contains("Scene 'MAP01' couldn't be loaded"));
    EXPECT_THAT(scripts.progress(), ElementsAre(1, 2));  // no operation: no 100
    // The name stays set although no scene came up, so curSceneName alone does not tell whether a
    // map is loaded.
    EXPECT_EQ(scenes->curSceneName, "MAP01");
    EXPECT_FALSE(engineScene("Map01"));
}

TEST_F(SceneResourceTest, ManifestFailuresEndTheLoad) {
    // No manifest archive: the load ends at the open, before any event.
    ASSERT_TRUE(runToEnd(scenes->startRoutine(scenes->_loadSceneAsync("Map01"))));
    EXPECT_TRUE(scripts.progress().empty());
    EXPECT_FALSE(log.contains("manifest is null"));
    EXPECT_FALSE(cached("map/map"));  // a later load tries again

    // Now the archive opens but holds no manifest asset. Event 1 goes out, then the load stops
    // before event 2 and before it records the scene name.
    install.archive("map/map", {{"other", "x"}});
    mapArchive("Map01");
    ASSERT_TRUE(runToEnd(scenes->startRoutine(scenes->_loadSceneAsync("Map01"))));
    EXPECT_THAT(scripts.progress(), ElementsAre(1));
    EXPECT_TRUE(log.contains("manifest is null"));
    EXPECT_FALSE(engineScene("Map01"));
    EXPECT_EQ(scenes->curSceneName, "");
}

TEST_F(SceneResourceTest, MissingSceneArchiveIsLoggedAndTheLoadGoesOn) {
    // The manifest lists the map's archive, but no such file is written.
    manifest({{"map01/map01.ab", {}}});
    engine::SceneManager::addBuiltInScene("Map01");  // the engine has it anyway
    ASSERT_TRUE(runToEnd(scenes->startRoutine(scenes->_loadSceneAsync("Map01"))));
    EXPECT_TRUE(log.contains("can not find ab:Map/map01/map01.ab"));
    EXPECT_EQ(scripts.progress().back(), 100);
    EXPECT_EQ(scenes->curSceneName, "Map01");
}

TEST_F(SceneResourceTest, UnloadReleasesEveryArchiveAndMovesTheListener) {
    simpleMap("Map01");
    engine::GameObject* camera = engine::GameObject::create("camera");
    // The fixture's hook writes to `listener`, so a camera placed there by hand shows whether the
    // loader moves it.
    listener = camera;

    ASSERT_TRUE(runToEnd(scenes->startRoutine(scenes->_loadSceneAsync("Map01"))));
    EXPECT_EQ(listener, scenes->gameObject());
    auto manifestBefore = scenes->manifest;

    // Reset to the camera, so that the last check can pass only if the unload moves the listener
    // again.
    listener = camera;
    ASSERT_TRUE(runToEnd(scenes->startRoutine(scenes->unloadScene())));
    EXPECT_FALSE(engineScene("Map01"));
    EXPECT_TRUE(scenes->systemBundles().empty());
    // An empty cache alone would not prove that the file was closed, so the open copies are
    // counted as well.
    EXPECT_EQ(openCopies(install / "map/map01/map01.ab"), 0u);
    EXPECT_EQ(scenes->curSceneName, "");
    // The archives go but the manifest stays, as the same object as before the unload.
    EXPECT_EQ(scenes->manifest, manifestBefore);
    EXPECT_EQ(listener, scenes->gameObject());
}

TEST_F(SceneResourceTest, UnloadWithoutAValidSceneTouchesNothing) {
    simpleMap("Map01");
    ASSERT_TRUE(runToEnd(scenes->startRoutine(scenes->_loadSceneAsync("Map01"))));
    engine::GameObject* camera = engine::GameObject::create("camera");
    listener = camera;

    // The two ways to have no valid scene: no name at all, and a name the engine has no scene for.
    // In both the unload must leave the archives, the name and the listener as they are.
    for (const char* name : {"", "Elsewhere"}) {
        scenes->curSceneName = name;
        ASSERT_TRUE(runToEnd(scenes->startRoutine(scenes->unloadScene())));
        EXPECT_TRUE(cached("map/map01/map01.ab"));
        EXPECT_EQ(scenes->curSceneName, name);
        EXPECT_EQ(listener, camera);
    }
    // Map01 itself was loaded all along; only the loader's name for it had been changed.
    EXPECT_TRUE(engineScene("Map01"));
}

TEST_F(SceneResourceTest, UnloadWithFlagForgetsTheSceneWithoutAskingTheEngine) {
    simpleMap("Map01");
    ASSERT_TRUE(runToEnd(scenes->startRoutine(scenes->_loadSceneAsync("Map01"))));
    // This is a plain call with no frames stepped. Unlike the unloadScene routine it also drops
    // the manifest, and it leaves the engine's scene loaded.
    scenes->unload(true);
    EXPECT_EQ(scenes->curSceneName, "");
    EXPECT_FALSE(scenes->manifest);
    EXPECT_TRUE(scenes->systemBundles().empty());
    EXPECT_TRUE(engineScene("Map01"));
}

TEST_F(SceneResourceTest, ArchiveKindAndMapPaths) {
    EXPECT_EQ(scenes->getRoot(), "Map");
    EXPECT_EQ(scenes->getFileABType("Map/Common/rock.prefab"), FolderABType::Folder);
    // "Map/Common/" counts only at the start of the path; further inside it, the archive is one
    // per file.
    EXPECT_EQ(scenes->getFileABType("x/Map/Common/rock.prefab"), FolderABType::File);
    EXPECT_EQ(scenes->getFileABType("Map/Map01/minimap.tga"), FolderABType::File);

    install.archive("map/map01/minimap.ab", {{"minimap.tga", "big"}});
    install.archive("map/map01/minimap_small.ab", {{"minimap_small.tga", "small"}});
    install.archive("map/sky/day.ab", {{"day.prefab", R"({"name": "day"})"}});
    // Both minimap paths are built from the current scene name in lower case: "Map01" leads to
    // "map/map01/minimap.ab".
    scenes->curSceneName = "Map01";
    // A null asset or one that is not text gives an empty string, so a failed load shows as a
    // mismatch and not as a crash.
    auto text = [](std::shared_ptr<engine::assets::Asset> a) {
        auto t = std::dynamic_pointer_cast<engine::assets::TextAsset>(a);
        return t ? t->text() : "";
    };
    EXPECT_EQ(text(scenes->getMiniMap()), "big");
    EXPECT_EQ(text(scenes->getMiniMapSmall()), "small");

    engine::GameObject* parent = engine::GameObject::create("parent");
    engine::GameObject* sky = scenes->loadSkyBoxPrefab("Map/sky/day", parent->transform());
    ASSERT_TRUE(sky);
    EXPECT_EQ(sky->parentObject(), parent);
    EXPECT_FALSE(scenes->loadSkyBoxPrefab("Map/sky/night", parent->transform()));
}

TEST_F(SceneResourceTest, LoadGameObjectAsyncPaths) {
    install.archive(
        "map/boards/b1.ab",
        {{"b1.prefab", R"({"name": "b1", "transform": {"position": [1, 2, 3], "rotation": [0, 1, 0, 0]}})"}});
    engine::GameObject* parent = engine::GameObject::create("board");
    // The path works with or without ".prefab".
    for (const char* path : {"boards/b1", "boards/b1.prefab"}) {
        SCOPED_TRACE(path);
        std::vector<engine::GameObject*> got;
        scenes->LoadGameObjectAsync(path, parent->transform(), [&](engine::GameObject* o) { got.push_back(o); });
        frames(3);
        ASSERT_EQ(got.size(), 1u);
        ASSERT_TRUE(got[0]);
        EXPECT_EQ(got[0]->parentObject(), parent);
        // The prefab is stored at (1, 2, 3) with a rotation, yet the instance must sit at its
        // parent's origin, unrotated. glm::quat takes w first, so (1, 0, 0, 0) is the identity.
        EXPECT_EQ(got[0]->transform()->localPosition(), glm::vec3(0, 0, 0));
        EXPECT_EQ(got[0]->transform()->localRotation(), glm::quat(1, 0, 0, 0));
    }

    std::vector<engine::GameObject*> got;
    scenes->LoadGameObjectAsync("boards/none", nullptr, [&](engine::GameObject* o) { got.push_back(o); });
    frames(3);
    // A missing prefab still calls back, once, with null, so callbacks have to test their
    // argument.
    EXPECT_THAT(got, ElementsAre(nullptr));

    log.clear();
    scenes->LoadGameObjectAsync("", parent->transform(), [&](engine::GameObject* o) { got.push_back(o); });
    scenes->LoadGameObjectAsync("boards/b1", parent->transform(), nullptr);
    frames(3);
    // The one entry is the null from before: an empty path is logged and does not call back.
    EXPECT_EQ(got.size(), 1u);
    EXPECT_TRUE(log.contains("LoadGameObjectAsync path is null"));
    EXPECT_TRUE(log.contains("LoadGameObjectAsync callback is null:boards/b1"));
}

}  // namespace
