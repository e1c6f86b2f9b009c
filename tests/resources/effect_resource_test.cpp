// The effect loader and its pool, with the loader component of effect instances.
#include "resources/effect_resource.h"

#include <gtest/gtest.h>

#include "platform/engine/component_registry.h"
#include "resource_fixture.h"
#include "resources/effect_loader.h"
#include "resources/i_effect_recycler.h"
#include "resources/table_resource.h"
#include "resources/tables/effect.pb.h"
#include "support/table_files.h"

namespace {

using engine::GameObject;

// The battle view's recycler as the pool sees it: it only keeps the id it is told.
struct TaggedEffect : engine::Component, IEffectRecycler {
    void setEffectID(uint32_t id) override { effectID = id; }
    uint32_t effectID = 0;
};

// Sets up one archive with two prefabs and an effect table with three rows. Row 7 leads to a
// prefab with a recycler component, row 9 to one without, and row 8 to a prefab that the archive
// does not hold. Tests choose their id by which of these cases they need.
class EffectResourceTest : public ResourceFixture {
protected:
    EffectResourceTest() {
        // Big names this component type in its JSON, so the type is registered before a prefab is
        // instantiated.
        engine::ComponentRegistry::instance().add<TaggedEffect>("TaggedEffect");
        engine::ComponentRegistry::instance().add<EffectLoader>();
        install.archive("effects.ab", {
                                          {"Big.prefab", R"({"name":"Big","components":[{"type":"TaggedEffect"}]})"},
                                          {"Plain.prefab", R"({"name":"Plain"})"},
                                      });
        cfg::Effect::tb tb;
        auto row = [&](uint32_t id, const char* path) {
            auto* r = tb.add_effect();
            r->set_id(id);
            r->set_effect(path);
        };
        // Row 7 has a folder and no extension, row 9 an extension and no folder. Both lead to a
        // prefab, so either form is accepted in the table.
        row(7, "fire/Big");
        row(8, "fire/Missing");
        row(9, "Plain.prefab");
        testsupport::loadTable(*loader<TableResource>(), "effect", tb);
        effects = loader<EffectResource>();
    }

    // Fetches and waits; null when nothing came.
    GameObject* fetch(uint32_t id, int* calls = nullptr) {
        GameObject* got = nullptr;
        int n = 0;
        effects->FetchEffectGameObject(id, [&](GameObject* o) { got = o, ++n; });
        // n counts calls, not objects, so a callback with null would end the wait too. A pooled
        // instance calls back inside the fetch and no frame runs; an id whose template is missing
        // uses up the ten frames and leaves got null.
        for (int i = 0; i < 10 && n == 0; ++i) frames(1);
        if (calls) *calls = n;
        return got;
    }

    EffectResource* effects = nullptr;
};

TEST_F(EffectResourceTest, GiveBackThenFetchReusesTheInstanceWithoutALoad) {
    GameObject* first = fetch(7);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "Big(Clone)");
    EXPECT_EQ(first->getComponent<TaggedEffect>()->effectID, 7u);
    // The queue for an id exists from its first fetch on, even while it is empty; at() would throw
    // otherwise.
    EXPECT_EQ(effects->cacheEffect.at(7).size(), 0u);  // a fresh instance is not queued

    effects->RecyleEffectGameObject(7, first);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(effects->cacheEffect.at(7).size(), 1u);

    GameObject* again = nullptr;
    // Called directly and not through fetch(), which would run frames and so hide a callback that
    // comes late.
    effects->FetchEffectGameObject(7, [&](GameObject* o) { again = o; });
    EXPECT_EQ(again, first);  // at once, no frame: nothing loaded
    EXPECT_TRUE(first->activeSelf());
    EXPECT_TRUE(effects->cacheEffect.at(7).empty());

    GameObject* second = fetch(7);  // nothing pooled: a new one
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
}

TEST_F(EffectResourceTest, DestroyedEntriesAreSkipped) {
    GameObject* a = fetch(9);
    GameObject* b = fetch(9);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    GameObject* c = fetch(9);
    effects->RecyleEffectGameObject(9, a);
    effects->RecyleEffectGameObject(9, b);
    effects->RecyleEffectGameObject(9, c);
    // The queue holds a, b and c in that order. Destroying the first two leaves dead entries in
    // front of the live one, which the next fetch has to step over.
    engine::destroyNow(a);
    engine::destroyNow(b);
    GameObject* got = nullptr;
    effects->FetchEffectGameObject(9, [&](GameObject* o) { got = o; });
    EXPECT_EQ(got, c);  // the two destroyed ones are dropped on the way
    engine::destroyNow(c);
    effects->RecyleEffectGameObject(9, fetch(9));
    // The instance went straight from the fetch back into the pool, so the queue is the one place
    // left to get it from.
    GameObject* live = effects->cacheEffect.at(9).front().get();
    engine::destroyNow(live);
    GameObject* fresh = fetch(9);  // the queue ran empty: loaded again
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(effects->cacheEffect.at(9).empty());
}

TEST_F(EffectResourceTest, ASecondGiveBackOfAQueuedInstanceIsIgnored) {
    GameObject* e = fetch(7);
    effects->RecyleEffectGameObject(7, e);
    effects->RecyleEffectGameObject(7, e);   // the effect player and the recycler both give it back
    effects->RecyleEffectGameObject(99, e);  // under another id as well
    // The first give-back is accepted silently; the two repeats log one line each. The check looks
    // at the instance and not at the id, so asking under 99 is refused as well and makes no queue
    // for 99.
    EXPECT_EQ(log.count("recyleEffectGameObject gameobject already in pool!!!"), 2u);
    EXPECT_EQ(effects->cacheEffect.at(7).size(), 1u);
    EXPECT_EQ(effects->cacheEffect.count(99), 0u);
    GameObject* one = fetch(7);
    GameObject* two = fetch(7);
    EXPECT_EQ(one, e);
    EXPECT_NE(two, e);  // never handed to two users
}

// The pool keeps its record of an instance on the instance's recycler when it has one.
TEST_F(EffectResourceTest, RecordOfAnInstanceOutlivesItsRecyclerComingOrGoing) {
    GameObject* tagged = fetch(7);
    effects->RecyleEffectGameObject(7, tagged);
    // Big's recycler is where the pool kept its record of this instance. With the component gone,
    // the next give-back must still see that the instance is queued.
    engine::destroyNow(tagged->getComponent<TaggedEffect>());
    effects->RecyleEffectGameObject(7, tagged);  // still queued without its recycler
    EXPECT_EQ(log.count("recyleEffectGameObject gameobject already in pool!!!"), 1u);
    EXPECT_EQ(effects->cacheEffect.at(7).size(), 1u);

    GameObject* plain = fetch(9);
    // Plain has no recycler, so its record starts out elsewhere and must move, unchanged, when a
    // recycler is added. The generation read here is compared again after that.
    const uint64_t use = effects->useGeneration(plain);
    ASSERT_NE(use, 0u);
    plain->addComponent<TaggedEffect>();  // the record moves over to it
    EXPECT_EQ(effects->useGeneration(plain), use);
    // A give-back that carries the generation of the current use is accepted and returns true. The
    // repeat after it is refused, which brings the count to 2 together with the line logged for
    // tagged.
    EXPECT_TRUE(effects->RecyleEffectGameObject(9, plain, use));
    effects->RecyleEffectGameObject(9, plain);
    EXPECT_EQ(log.count("recyleEffectGameObject gameobject already in pool!!!"), 2u);
    EXPECT_EQ(effects->cacheEffect.at(9).size(), 1u);
}

TEST_F(EffectResourceTest, ErrorsAndMissingRowsOrTemplates) {
    GameObject* stray = GameObject::create("stray");
    effects->RecyleEffectGameObject(99, stray);  // an id never fetched gets its queue
    EXPECT_EQ(effects->cacheEffect.at(99).size(), 1u);

    int calls = 0;
    effects->FetchEffectGameObject(0, [&](GameObject*) { ++calls; });
    effects->FetchEffectGameObject(7, nullptr);
    effects->RecyleEffectGameObject(0, stray);
    effects->RecyleEffectGameObject(7, nullptr);
    GameObject* dead = GameObject::create("dead");
    // The Ref is taken while the object is alive and passed on after its destruction. The pool
    // must treat it like null, which gives the second of the two "gameobject is null" lines
    // expected below.
    engine::Ref<GameObject> deadRef(dead);
    engine::destroyNow(dead);
    effects->RecyleEffectGameObject(7, deadRef);
    EXPECT_TRUE(log.contains("EffectResource GetEffectGameObject EffectID 为0!!!"));
    EXPECT_TRUE(log.contains("EffectResource GetEffectGameObject callBack is null!!!"));
    EXPECT_TRUE(log.contains("recyleEffectGameObject effectID为0!!!"));
    EXPECT_EQ(log.count("recyleEffectGameObject gameobject is null!!!"), 2u);

    EXPECT_EQ(fetch(1234, &calls), nullptr);
    EXPECT_TRUE(log.contains("effectID 1234 ,特效表中未找到配置数据!!!"));
    // No table row, no queue. Id 8 below differs: its row is found, so its queue is made although
    // the load brings nothing.
    EXPECT_EQ(effects->cacheEffect.count(1234), 0u);
    EXPECT_EQ(fetch(8, &calls), nullptr);  // its template does not exist: no call at all
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(effects->cacheEffect.count(8), 1u);
    for (const auto& l : log.lines()) {
        if (l.text.find("effectID") != std::string::npos || l.text.find("EffectResource") != std::string::npos) {
            EXPECT_EQ(l.level, engine::LogLevel::Error) << l.text;
        }
    }
}

TEST_F(EffectResourceTest, LoadPathsAndUnloadsLeaveThePool) {
    GameObject* parent = GameObject::create("slot");
    std::vector<GameObject*> made;
    auto keep = [&](GameObject* o) { made.push_back(o); };
    effects->loadGameObjectAsync("fire/Big", parent->transform(), keep);
    effects->loadGameObjectAsync("Plain.prefab", nullptr, keep);
    effects->loadGameObjectAsync("fire/Nothing", nullptr, keep);
    // An empty path and an absent one are treated alike, hence the count of 2 for the same
    // message. The missing prefab before them just gives no callback.
    effects->loadGameObjectAsync("", nullptr, keep);
    effects->loadGameObjectAsync(std::nullopt, nullptr, keep);
    effects->loadGameObjectAsync("Plain", nullptr, nullptr);
    frames(8);
    // Two of the six requests deliver an object. The indexes below rely on callbacks coming in the
    // order of the requests, fire/Big first.
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->transform()->parent(), parent->transform());
    EXPECT_EQ(log.count("loadGameObjectAsync path is null"), 2u);
    EXPECT_EQ(log.count("loadGameObjectAsync callback is null"), 1u);

    // The direct load wants the whole path with its Effects root, while the asynchronous one above
    // adds the root itself.
    EXPECT_NE(effects->loadGameObject("Effects/deep/Plain", parent->transform()), nullptr);
    EXPECT_EQ(effects->loadGameObject("Plain", nullptr), nullptr);  // no root in front

    // Queued before the unloads, so that the rest of the test can show that neither of them
    // touches the pool.
    effects->RecyleEffectGameObject(9, made[1]);
    auto h = effects->startRoutine(effects->unloadScene());
    // unloadScene runs as a routine over frames; two are enough for it to finish and leave no open
    // copy of the archive.
    frames(2);
    EXPECT_TRUE(h.done());
    EXPECT_EQ(openCopies(install / "effects.ab"), 0u);
    // Even the unload that destroys loaded objects spares the queued instance: the next fetch
    // returns the same one.
    effects->unload(true);
    EXPECT_EQ(effects->cacheEffect.at(9).size(), 1u);
    EXPECT_EQ(fetch(9), made[1]);
}

TEST_F(EffectResourceTest, EffectLoaderInstantiatesItsTemplateUnderItself) {
    GameObject* holder = GameObject::create("holder");
    auto* l = holder->addComponent<EffectLoader>();
    // The path is set after the component was added, so the loader must not read it before the
    // frame that follows.
    l->effectPath = "Effects/Plain";
    frames(1);
    ASSERT_EQ(holder->transform()->childCount(), 1u);
    EXPECT_EQ(holder->transform()->getChild(0)->gameObject()->name(), "Plain(Clone)");
}

}  // namespace
