// The recycler of effect instances, with the effect pool it gives them back to.
#include "battle/view/effect_recycler.h"

#include <gtest/gtest.h>

#include "platform/engine/component_registry.h"
#include "resources/effect_resource.h"
#include "resources/resource_fixture.h"
#include "resources/table_resource.h"
#include "resources/tables/effect.pb.h"

namespace {

using engine::GameObject;
using GameSceneView::EffectRecycler;

class EffectRecyclerTest : public ResourceFixture {
protected:
    EffectRecyclerTest() {
        engine::ComponentRegistry::instance().add<EffectRecycler>();
        install.archive("effects.ab", {
            {"Timed.prefab", R"({"name":"Timed","components":[{"type":"GameSceneView.EffectRecycler",
                                                              "fields":{"lifeTime":0.5}}]})"},
        });
        cfg::Effect::tb tb;
        auto* r = tb.add_effect();
        r->set_id(10);
        r->set_effect("Timed");
        std::string bytes = tb.SerializeAsString();
        loader<TableResource>()->loadData("effect", std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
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
    EXPECT_TRUE(log.contains("EffectRecycler effectID == 0 ：0   name:noId"));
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

}  // namespace
