/*
 * Drives scene loads and unloads through a real World, one stepped frame at a time, and checks
 * what an operation reports before, during and after its scene appears. The SceneManager calls are
 * static, so the registered scenes and read steps outlive a test unless they are set afresh, which
 * the fixture does before each of its tests. A load walks through the read steps, holds at 0.9
 * until activation is allowed, then builds its scene in a later frame. The last test makes its own
 * worlds, because it checks what happens to a pending load when its world ends.
 */
#include "platform/engine/scene_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

using ::testing::ElementsAre;
using namespace engine;

namespace {

class SceneManagerTest : public ::testing::Test {
protected:
    SceneManagerTest() {
        SceneManager::clearBuiltInScenes();
        // Progress shows 0.0 before the first frame, then moves on one value a frame, and reads
        // 0.9 once the steps are used up.
        SceneManager::setLoadProgressSteps({0.0f, 0.3f, 0.6f});
        base = world.createScene("Main", "", 0);
        world.createObject("root", base);
        // Registered first, so its build index is 0. The builder ignores its Scene argument: an
        // object made with plain create() while it runs must still land in the scene being built.
        SceneManager::addBuiltInScene("Map1", [](Scene&) { GameObject::create("map1 object"); });
        SceneManager::addBuiltInScene("Empty");
    }
    ~SceneManagerTest() override { SceneManager::clearBuiltInScenes(); }

    void frame() { world.step(1.0 / 30); }
    std::vector<std::string> sceneNames() {
        std::vector<std::string> out;
        for (Scene* s : SceneManager::loadedScenes()) out.push_back(s->name());
        return out;
    }

    World world;
    Log::Capture log;
    Scene* base = nullptr;
};

TEST_F(SceneManagerTest, AdditiveLoadHoldsAtReadDoneUntilActivationIsAllowed) {
    std::vector<std::pair<std::string, LoadSceneMode>> loaded;
    Application::sceneLoaded().add([&](Scene* s, LoadSceneMode m) { loaded.emplace_back(s->name(), m); });

    auto op = SceneManager::LoadSceneAsync("Map1", LoadSceneMode::Additive);
    ASSERT_TRUE(op);
    op->setAllowSceneActivation(false);
    // The first value is read before any frame, so six values come from five frames: 0.0, then
    // 0.3, 0.6 and 0.9, and 0.9 twice more while activation is held back.
    std::vector<float> seen{op->progress()};
    for (int i = 0; i < 5; ++i) {
        frame();
        seen.push_back(op->progress());
    }
    EXPECT_THAT(seen, ElementsAre(0.0f, 0.3f, 0.6f, 0.9f, 0.9f, 0.9f));
    EXPECT_FALSE(op->isDone());
    EXPECT_FALSE(SceneManager::GetSceneByName("Map1"));

    op->setAllowSceneActivation(true);
    frame();
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.0f);
    Scene* map = SceneManager::GetSceneByName("Map1");
    ASSERT_TRUE(map);
    EXPECT_EQ(op->scene(), map);
    EXPECT_EQ(map->buildIndex(), 0);
    ASSERT_EQ(map->rootCount(), 1u);
    EXPECT_EQ(map->rootObjects()[0]->name(), "map1 object");
    EXPECT_EQ(SceneManager::GetActiveScene(), base);  // additive loads leave the active scene
    EXPECT_THAT(loaded, ElementsAre(std::pair<std::string, LoadSceneMode>("Map1", LoadSceneMode::Additive)));
    EXPECT_EQ(SceneManager::pendingCount(), 0u);
}

TEST_F(SceneManagerTest, ReadStepsEndAtTheFirstValueReachingReadDone) {
    struct Case {
        std::vector<float> steps;
        std::vector<float> seen;
    };
    // No steps means 0.9 at once. A value at or above 0.9 ends the list and is shown as 0.9, so
    // 1.5 reads 0.9 and the 0.7 after it is never reached. 0.89999 is still below, so it takes a
    // frame of its own.
    const Case cases[] = {
        {{}, {0.9f, 0.9f}},
        {{0.9f, 0.2f}, {0.9f, 0.9f}},
        {{0.5f, 1.5f, 0.7f}, {0.5f, 0.9f}},
        {{0.89999f}, {0.89999f, 0.9f}},
    };
    for (const Case& c : cases) {
        SceneManager::setLoadProgressSteps(c.steps);
        auto op = SceneManager::LoadSceneAsync("Map1", LoadSceneMode::Additive);
        op->setAllowSceneActivation(false);
        std::vector<float> seen{op->progress()};
        frame();
        seen.push_back(op->progress());
        EXPECT_EQ(seen, c.seen);
        op->setAllowSceneActivation(true);
        frame();
        EXPECT_TRUE(op->isDone());
        world.unloadScene(op->scene());
    }
}

TEST_F(SceneManagerTest, UnknownSceneGivesNoOperation) {
    EXPECT_FALSE(SceneManager::LoadSceneAsync("Nowhere", LoadSceneMode::Additive));
    EXPECT_TRUE(log.contains("Scene 'Nowhere' couldn't be loaded"));
    EXPECT_FALSE(SceneManager::UnloadSceneAsync("Nowhere"));
    // The cast picks the overload that takes a scene pointer instead of the one that takes a name.
    EXPECT_FALSE(SceneManager::UnloadSceneAsync(static_cast<Scene*>(nullptr)));
    EXPECT_TRUE(log.contains("Scene to unload is invalid"));
    EXPECT_FALSE(SceneManager::SetActiveScene(nullptr));
    EXPECT_FALSE(SceneManager::GetSceneByName(""));
}

TEST_F(SceneManagerTest, SourcesAreAskedAfterTheBuiltInScenes) {
    std::vector<std::string> asked;
    // Returning nullopt passes on a name. The lambda holds a reference to the local list, so the
    // source has to be removed before the test returns.
    int id = SceneManager::addSceneSource([&](const std::string& name) -> std::optional<SceneBuilder> {
        asked.push_back(name);
        if (name != "FromArchive") return std::nullopt;
        return SceneBuilder([](Scene&) { GameObject::create("archived"); });
    });
    EXPECT_TRUE(SceneManager::LoadSceneAsync("Map1", LoadSceneMode::Additive));
    auto op = SceneManager::LoadSceneAsync("FromArchive", LoadSceneMode::Additive);
    ASSERT_TRUE(op);
    // "Map1" is missing here because a built-in scene was found first. The source is asked during
    // the LoadSceneAsync call itself, before any frame runs.
    EXPECT_THAT(asked, ElementsAre("FromArchive"));
    for (int i = 0; i < 5; ++i) frame();
    ASSERT_TRUE(op->isDone());
    // A scene that came from a source has no place among the built-in ones, hence -1.
    EXPECT_EQ(op->scene()->buildIndex(), -1);
    EXPECT_EQ(op->scene()->rootObjects()[0]->name(), "archived");
    SceneManager::removeSceneSource(id);
    EXPECT_FALSE(SceneManager::LoadSceneAsync("FromArchive", LoadSceneMode::Additive));
}

TEST_F(SceneManagerTest, SingleLoadReplacesEveryLoadedSceneInTheNextFrame) {
    auto additive = SceneManager::LoadSceneAsync("Map1", LoadSceneMode::Additive);
    for (int i = 0; i < 5; ++i) frame();
    Ref<GameObject> kept = world.createObject("kept", world.keepAcrossLoadsScene());
    Ref<GameObject> mapObject = SceneManager::GetSceneByName("Map1")->rootObjects()[0];
    // The scene that holds kept objects exists by now but is not listed among the loaded ones.
    EXPECT_THAT(sceneNames(), ElementsAre("Main", "Map1"));

    SceneManager::LoadScene("Empty", LoadSceneMode::Single);
    EXPECT_THAT(sceneNames(), ElementsAre("Main", "Map1"));
    frame();
    EXPECT_THAT(sceneNames(), ElementsAre("Empty"));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Empty");
    EXPECT_FALSE(mapObject);
    EXPECT_TRUE(kept);
    // The operation outlives the scene it loaded, and must then give null instead of a pointer to
    // the unloaded scene.
    EXPECT_EQ(additive->scene(), nullptr);
    // LoadScene leaves the read steps of later asynchronous loads alone.
    EXPECT_EQ(SceneManager::loadProgressSteps(), (std::vector<float>{0.0f, 0.3f, 0.6f}));
}

TEST_F(SceneManagerTest, UnloadIsDoneInTheNextFrame) {
    SceneManager::LoadScene("Map1", LoadSceneMode::Additive);
    // One frame is enough although three read steps are set: LoadScene does not walk through them.
    frame();
    Scene* map = SceneManager::GetSceneByName("Map1");
    ASSERT_TRUE(map);
    // Made active so that the unload takes away the active scene. The active scene must then fall
    // back to the remaining one, checked at the end.
    EXPECT_TRUE(SceneManager::SetActiveScene(map));
    Ref<GameObject> obj = map->rootObjects()[0];

    auto op = SceneManager::UnloadSceneAsync("Map1");
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->isDone());
    EXPECT_TRUE(obj);
    frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(obj);
    EXPECT_THAT(sceneNames(), ElementsAre("Main"));
    EXPECT_EQ(SceneManager::GetActiveScene(), base);
}

TEST(SceneManagerWorlds, OperationsEndWithTheirWorld) {
    SceneManager::clearBuiltInScenes();
    SceneManager::addBuiltInScene("Map1");
    SceneManager::setLoadProgressSteps({0.5f});
    // Declared outside the block so that the operation outlives its world. It stays readable but
    // never becomes done, even when a later world loads the same scene.
    std::shared_ptr<SceneLoadOperation> op;
    {
        World w;
        op = SceneManager::LoadSceneAsync("Map1", LoadSceneMode::Additive);
        EXPECT_EQ(SceneManager::pendingCount(), 1u);
    }
    World w;
    EXPECT_EQ(SceneManager::pendingCount(), 0u);
    EXPECT_FALSE(op->isDone());
    auto again = SceneManager::LoadSceneAsync("Map1", LoadSceneMode::Additive);
    for (int i = 0; i < 3; ++i) w.step(0.1);
    EXPECT_TRUE(again->isDone());
    EXPECT_FALSE(op->isDone());
    SceneManager::clearBuiltInScenes();
}

}  // namespace
