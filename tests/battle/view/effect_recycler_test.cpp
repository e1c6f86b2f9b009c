// The recycler of effect instances, with the effect pool it gives them back to.
#include "battle/view/effect_recycler.h"

#include <gtest/gtest.h>

#include "platform/engine/component_registry.h"
#include "resources/effect_resource.h"
#include "resources/resource_fixture.h"
#include "resources/table_resource.h"
#include "resources/tables/effect.pb.h"
#include "support/table_files.h"

namespace {

using engine::GameObject;
using GameSceneView::EffectRecycler;

class EffectRecyclerTest : public ResourceFixture {
protected:
    EffectRecyclerTest() {
        engine::ComponentRegistry::instance().add<EffectRecycler>();
        install.archive("effects.ab",
                        {
                            {"Timed.prefab", R"({"name":"Timed","components":[{"type":"GameSceneView.EffectRecycler",
                                                              "fields":{"lifeTime":0.5}}]})"},
                        });
        cfg::Effect::tb tb;
        auto* r = tb.add_effect();
        r->set_id(10);
        r->set_effect("Timed");
        testsupport::loadTable(*loader<TableResource>(), "effect", tb);
        effects = loader<EffectResource>();
    }

    GameObject* fetch(uint32_t id) {
        GameObject* got = nullptr;
        effects->FetchEffectGameObject(id, [&](GameObject* o) { got = o; });
        for (int i = 0; i < 10 && !got; ++i) frames(1);
        return got;
    }

    EffectResource* effects = nullptr;
};

TEST_F(EffectRecyclerTest, RecyclerGivesItsInstanceBackAfterItsLifetime) {
    GameObject* timed = fetch(10);
    ASSERT_NE(timed, nullptr);
    auto* recycler = timed->getComponent<EffectRecycler>();
    EXPECT_EQ(recycler->effectID, 10u);
    EXPECT_FLOAT_EQ(recycler->lifeTime, 0.5f);
    frames(10);  // 1/3 s: still in use
    EXPECT_TRUE(timed->activeSelf());
    frames(8);
    EXPECT_FALSE(timed->activeSelf());
    ASSERT_EQ(effects->cacheEffect.at(10).size(), 1u);

    // Fetched again, it schedules itself again.
    EXPECT_EQ(fetch(10), timed);
    frames(20);
    EXPECT_FALSE(timed->activeSelf());
    EXPECT_EQ(effects->cacheEffect.at(10).size(), 1u);
}

TEST_F(EffectRecyclerTest, RecyclerWithoutAnIdOrAPoolDestroysItsObject) {
    GameObject* noId = GameObject::create("noId");
    noId->addComponent<EffectRecycler>()->lifeTime = 0;
    engine::Ref<GameObject> noIdRef(noId);
    noId->getComponent<EffectRecycler>()->Recyle();
    auto lines = log.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().text, "EffectRecycler effectID == 0 ：0   name:noId");
    EXPECT_EQ(lines.back().level, engine::LogLevel::Info);
    frames(1);
    EXPECT_FALSE(noIdRef);

    GameObject* orphan = GameObject::create("orphan");
    auto* r = orphan->addComponent<EffectRecycler>();
    r->effectID = 7;
    engine::Ref<GameObject> orphanRef(orphan);
    engine::destroyNow(effects);
    EXPECT_FALSE(EffectResource::instance);
    frames(40);  // its lifetime of 1 s ends without a pool
    EXPECT_FALSE(orphanRef);
}

TEST_F(EffectRecyclerTest, InstanceIsQueuedOnceHowEverOftenItIsGivenBack) {
    GameObject* o = fetch(10);
    ASSERT_NE(o, nullptr);
    auto* r = o->getComponent<EffectRecycler>();
    r->Recyle();
    r->Recyle();
    frames(30);  // its timer was cancelled with the first give-back
    EXPECT_EQ(effects->cacheEffect.at(10).size(), 1u);
    EXPECT_EQ(log.count("already in pool"), 1u);
}

TEST_F(EffectRecyclerTest, RefusedGiveBackStillCancelsTheTimer) {
    GameObject* o = fetch(10);
    ASSERT_NE(o, nullptr);
    auto* r = o->getComponent<EffectRecycler>();
    r->Recyle();
    o->setActive(true);  // a queued instance woken by hand arms its timer again
    ASSERT_TRUE(r->isCallPending("Recyle"));
    r->Recyle();  // refused: it stays active, so nothing else cancels the timer
    EXPECT_EQ(log.count("already in pool"), 1u);
    EXPECT_TRUE(o->activeSelf());
    EXPECT_FALSE(r->isCallPending("Recyle"));
    frames(30);
    EXPECT_EQ(log.count("already in pool"), 1u);
}

TEST_F(EffectRecyclerTest, EarlyGiveBackCancelsTheTimerOfTheOldUse) {
    GameObject* o = fetch(10);
    ASSERT_NE(o, nullptr);
    frames(6);  // 0.2 s of its 0.5 s
    o->getComponent<EffectRecycler>()->Recyle();
    frames(3);
    ASSERT_EQ(fetch(10), o);  // re-issued at 0.3 s: its own timer ends at 0.8 s
    frames(7);                // 0.53 s: the old timer would have fired by now
    EXPECT_TRUE(o->activeSelf());
    frames(9);
    EXPECT_FALSE(o->activeSelf());

    // disabling cancels as well
    ASSERT_EQ(fetch(10), o);
    o->getComponent<EffectRecycler>()->setEnabled(false);
    frames(30);
    EXPECT_TRUE(o->activeSelf());
}

TEST_F(EffectRecyclerTest, HolderGivesBackOnlyItsOwnUse) {
    GameObject* o = fetch(10);
    ASSERT_NE(o, nullptr);
    uint64_t first = effects->useGeneration(o);
    EXPECT_NE(first, 0u);
    frames(20);  // back by its own lifetime
    ASSERT_FALSE(o->activeSelf());
    EXPECT_FALSE(effects->RecyleEffectGameObject(10, o, first));  // already back
    ASSERT_EQ(fetch(10), o);                                      // handed to another holder
    EXPECT_GT(effects->useGeneration(o), first);
    EXPECT_FALSE(effects->RecyleEffectGameObject(10, o, first));
    EXPECT_TRUE(o->activeSelf());
    EXPECT_TRUE(effects->RecyleEffectGameObject(10, o, effects->useGeneration(o)));
    EXPECT_FALSE(o->activeSelf());
}

}  // namespace
