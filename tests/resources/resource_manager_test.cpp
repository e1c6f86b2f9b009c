/*
 * Checks the manager that keeps an ordered list of loaders on one object and walks it for
 * preloading, scene changes and unloading. The fixture registers the upper loader before a test
 * first asks for the instance, so it lands behind the eight built-in ones and the list has nine
 * entries. Preload progress goes out as script events, which ScriptSide records when a test
 * creates one. Where exact totals matter, the list is emptied through ResourceManagerTestPeer and
 * filled with Counting loaders. The work runs in routines, so results appear only after frames()
 * has stepped the world.
 */
#include "resources/resource_manager.h"

#include <gtest/gtest.h>

#include "foundation/logic_event.h"
#include "resources/avatar_resource.h"
#include "resources/common_resource.h"
#include "resources/config_resource.h"
#include "resources/effect_resource.h"
#include "resources/model_resource.h"
#include "resources/resource_fixture.h"
#include "resources/scene_resource.h"
#include "resources/shader_resource.h"
#include "resources/table_resource.h"
#include "resources/ui_resource.h"

using engine::Value;
using engine::ValueList;

// Stands in for a loader of an upper area (start-up gives the manager the audio loader): one
// preload step, like that one.
class UpperTestLoader : public ResourceLoader {
public:
    // Has to match the number of steps that preloadAsync() reports, as the manager adds these
    // counts up to get its total.
    int getPreloadFileCount() override { return 1; }
    engine::Routine preloadAsync(Step step) override {
        step();
        co_await engine::NextFrame{};
    }
};

struct ResourceManagerTestPeer {
    // Returns a reference to the manager's own list, so clearing it really changes what the
    // manager walks.
    static std::vector<engine::Ref<ResourceLoader>>& loaders(ResourceManager* m) { return m->systemResourceLoaders; }
};

namespace {

// Records what the scripts would receive.
class ScriptSide : public LogicEventTarget {
public:
    std::vector<ValueList> events;
    // The name registered here is also the one in the method table below, through which the
    // private handler is reached.
    ScriptSide() { LogicEvent::add("on_LuaEvent", this, "on_LuaEvent"); }
    const LogicMethodTable& logicMethods() const override {
        static const LogicMethodTable t{nullptr,
                                        {logicMethod<&ScriptSide::on_LuaEvent>("on_LuaEvent", MethodAccess::Private)}};
        return t;
    }
    // The first value of an event is its name, so every recorded event must hold at least one
    // value.
    size_t count(const std::string& name) const {
        size_t n = 0;
        for (const auto& e : events) n += e[0] == Value(name);
        return n;
    }

private:
    void on_LuaEvent(Params p) { events.push_back(p.list); }
};

// A loader with N preload files, one step and one frame each.
template <int Id, int N>
class Counting : public ResourceLoader {
public:
    // N is both the promised count and the number of steps made below. Id takes no part in the
    // work; it only makes Counting<5, 0> and Counting<6, 0> different types.
    int getPreloadFileCount() override { return N; }
    engine::Routine preloadAsync(Step step) override {
        for (int i = 0; i < N; ++i) {
            step();
            co_await engine::NextFrame{};
        }
        // One more frame after the last step, so a loader with no files still takes a frame, and
        // one with N files takes N + 1.
        co_await engine::NextFrame{};
    }
};

class ResourceManagerTest : public ResourceFixture {
protected:
    ResourceManagerTest() { ResourceManager::setUpperLoaders({ResourceManager::loaderOf<UpperTestLoader>()}); }
    ResourceManager* manager() { return ResourceManager::instance(); }
};

}  // namespace

TEST_F(ResourceManagerTest, CreatesTheBuiltInLoadersInOrderThenTheUpperOnes) {
    ResourceManager* m = manager();
    std::vector<std::string> names;
    for (const auto& l : m->loaders()) names.push_back(l->typeName());
    EXPECT_EQ(names, (std::vector<std::string>{"UIResource", "TableResource", "ConfigResource", "ShaderResource",
                                               "SceneResource", "CommonResource", "EffectResource", "ModelResource",
                                               "UpperTestLoader"}));
    for (const auto& l : m->loaders()) EXPECT_EQ(l->gameObject(), m->gameObject());
    EXPECT_EQ(m->gameObject()->name(), "ResourceManager");
    EXPECT_EQ(UIResource::instance.get(), m->getResourceLoader<UIResource>());
    EXPECT_EQ(m->getResourceLoader<UpperTestLoader>(), m->loaders().back().get());
    EXPECT_EQ(ModelResource::instance.get(), m->getResourceLoader<ModelResource>());
    // The lookup wants the exact type. All loaders derive from ResourceLoader, but none of them is
    // a plain one, so the base type finds nothing.
    EXPECT_EQ(m->getResourceLoader<ResourceLoader>(), nullptr);
    EXPECT_EQ(m->gameObject()->getComponent<AvatarResource>(), nullptr);  // not one of the built-in ones

    EXPECT_EQ(ResourceManager::instance(), m);
    EXPECT_EQ(m->loaders().size(), 9u);  // a second create adds nothing
}

TEST_F(ResourceManagerTest, PreloadReportsEveryStepThenCompletesOnce) {
    ScriptSide scripts;
    ResourceManager* m = manager();
    auto& list = ResourceManagerTestPeer::loaders(m);
    // Removes the built-in and upper loaders, so the total is set by the nine below: 3 + 5 + 0 + 1
    // + 0 + 0 + 1 + 1 + 1 = 12.
    list.clear();
    m->createResourceLoader<Counting<1, 3>>();
    m->createResourceLoader<Counting<2, 5>>();
    m->createResourceLoader<Counting<3, 0>>();
    m->createResourceLoader<Counting<4, 1>>();
    m->createResourceLoader<Counting<5, 0>>();
    m->createResourceLoader<Counting<6, 0>>();
    m->createResourceLoader<Counting<7, 1>>();
    m->createResourceLoader<Counting<8, 1>>();
    m->createResourceLoader<Counting<9, 1>>();

    m->preload();
    EXPECT_TRUE(log.contains("预加载开始 preloadTotalCount：12"));
    // Walked one after another, the loaders need 12 + 9 = 21 frames, so 60 leaves ample room.
    frames(60);
    std::vector<ValueList> expected;
    // The count and the total are sent as 32-bit integers and the ratio as a float; the third
    // event, for instance, carries 3, 12 and 0.25. The whole list is compared, so a repeated,
    // missing or misplaced event fails the test.
    for (int32_t done = 1; done <= 12; ++done)
        expected.push_back(
            {Value("onPreloadProcess"), Value(done), Value(int32_t{12}), Value(static_cast<float>(done) / 12.0f)});
    expected.push_back({Value("onPreloadCompleted")});
    EXPECT_EQ(scripts.events, expected);
    EXPECT_TRUE(log.contains("预加载完成"));
}

TEST_F(ResourceManagerTest, ASecondPreloadWhileOneRunsIsIgnored) {
    ScriptSide scripts;
    ResourceManager* m = manager();
    m->preload();  // one step each of the shader, effect, model and upper loaders
    // Refused with a log line while the first walk is still running. Had it started, there would
    // be eight progress events and two completions.
    m->preload();
    EXPECT_TRUE(log.contains("preload already running, ignored"));
    frames(30);
    EXPECT_EQ(scripts.count("onPreloadProcess"), 4u);
    EXPECT_EQ(scripts.count("onPreloadCompleted"), 1u);
    EXPECT_EQ(scripts.events[0],
              (ValueList{Value("onPreloadProcess"), Value(int32_t{1}), Value(int32_t{4}), Value(0.25f)}));

    m->preload();  // once the walk has ended a new one may start
    frames(30);
    EXPECT_EQ(scripts.count("onPreloadCompleted"), 2u);
}

TEST_F(ResourceManagerTest, LoadSceneNamesEachLoaderBeforeItsStep) {
    ResourceManager* m = manager();
    auto h = m->startRoutine(m->loadScene());
    frames(20);
    EXPECT_TRUE(h.done());
    std::vector<std::string> lines;
    // Keeps only the part from the tag onwards, so anything the log puts in front does not matter.
    // The tag's spelling is that of the logged text and must stay the same in both places.
    for (const auto& t : log.texts())
        if (auto at = t.find("ResourceMangager loadScene:"); at != std::string::npos) lines.push_back(t.substr(at));
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines.front(), "ResourceMangager loadScene:UIResource");
    EXPECT_EQ(lines.back(), "ResourceMangager loadScene:UpperTestLoader");
}

TEST_F(ResourceManagerTest, UnloadSceneEndsAfterTheReleaseOfUnusedAssets) {
    ResourceManager* m = manager();
    int collected = 0;
    ResourceManager::setScriptCollector([&] { ++collected; });
    int releases = engine::assets::Resources::releaseCount();
    auto h = m->startRoutine(m->unloadScene());
    // Steps one frame at a time to prove that unused assets are not released while any part of the
    // scene unload is still running. The release comes only with the last step.
    while (!h.done()) {
        EXPECT_EQ(engine::assets::Resources::releaseCount(), releases);
        frames(1);
    }
    EXPECT_EQ(engine::assets::Resources::releaseCount(), releases + 1);
    EXPECT_EQ(collected, 1);

    m->removeUnusedAssets();
    EXPECT_EQ(engine::assets::Resources::releaseCount(), releases + 2);
    EXPECT_EQ(collected, 2);
    // The collector is static and refers to a local counter, so it has to be taken out before the
    // test ends. Clearing it also sets up the case without a collector.
    ResourceManager::setScriptCollector(nullptr);
    m->removeUnusedAssets();  // no script VM: the other steps still run
    EXPECT_EQ(engine::assets::Resources::releaseCount(), releases + 3);
}

TEST_F(ResourceManagerTest, BulkOperationsWalkEveryLoader) {
    install.archive("ui/a.ab", {{"x", "1"}});
    install.archive("models/b.ab", {{"x", "1"}});
    ResourceManager* m = manager();
    auto* ui = m->getResourceLoader<UIResource>();
    auto* models = m->getResourceLoader<ModelResource>();
    auto a = ui->getAssetbundle("ui/a.ab");
    auto b = models->getAssetbundle("models/b.ab");
    ASSERT_TRUE(a && b);

    // Opening the two archives above looked up their files; this makes both loaders forget what
    // they remembered about them.
    m->clearFileCache();
    EXPECT_TRUE(ui->fileExistMemo().empty());
    EXPECT_TRUE(models->fileExistMemo().empty());

    // Closes the archives of each loader but leaves the list as it was, unlike terminate() below.
    m->unload(false);
    EXPECT_TRUE(a->unloaded());
    EXPECT_TRUE(b->unloaded());
    EXPECT_EQ(m->loaders().size(), 9u);

    // The manager's object outlives this call, which is why m can still be used to look at the
    // list and the components.
    ResourceManager::terminate();  // onUnInit: unload(true) everywhere, then the list is emptied
    EXPECT_TRUE(m->loaders().empty());
    EXPECT_NE(m->gameObject()->getComponent<UIResource>(), nullptr);  // the components stay
}
