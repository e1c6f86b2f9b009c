// Effect placement on a piece and the launch of flying effects, over the effect pool.
#include "battle/view/effect_component.h"

#include <cmath>

#include <gtest/gtest.h>

#include "battle/view/effect_recycler.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/transform.h"
#include "resources/effect_resource.h"
#include "resources/resource_fixture.h"
#include "resources/table_resource.h"
#include "resources/tables/effect.pb.h"
#include "support/table_files.h"

namespace {

using engine::GameObject;
using GameSceneView::EffectComponent;
using GameSceneView::FlyEffect;
using TT = GameSceneView::Skill::TargetType;

// Every test starts with the effect table and prefabs loaded and with piece A at the origin,
// turned by 180 degrees and carrying an fx_head node. Effects arrive through the pool over some
// frames, so the tests have to run frames before they look at a result.
class EffectComponentTest : public ResourceFixture {
protected:
    EffectComponentTest() {
        // The prefabs below name their components by type string, so both types are registered
        // before any of them is instantiated.
        engine::ComponentRegistry::instance().add<GameSceneView::EffectRecycler>();
        engine::ComponentRegistry::instance().add<FlyEffect>();
        install.archive("effects.ab",
                        {
                            {"Plain.prefab", R"({"name":"Plain","components":[{"type":"GameSceneView.EffectRecycler",
                                                              "fields":{"lifeTime":0}}]})"},
                            {"Arrow.prefab", R"({"name":"Arrow","components":[{"type":"GameSceneView.FlyEffect"}]})"},
                        });
        cfg::Effect::tb tb;
        // Appends one table row; the returned pointer lets a caller set a further column, as row 5
        // does with its hit effect.
        auto row = [&](uint32_t id, const char* effect, const char* bindpoint, std::vector<float> offset,
                       std::vector<float> rotation, uint32_t attach = 0) {
            auto* r = tb.add_effect();
            r->set_id(id);
            r->set_effect(effect);
            r->set_bindpoint(bindpoint);
            for (float v : offset) r->add_offset(v);
            for (float v : rotation) r->add_rotation(v);
            r->set_attach(attach);
            return r;
        };
        row(1, "Plain", "", {0, 1, 0}, {0, 90, 0});
        // Only two offset values, which is too few for a position, so this row tests that the
        // offset is left out.
        row(2, "Plain", "", {1, 2}, {});
        // The same offset and rotation as row 1, but with a bind point that no piece has.
        row(3, "Plain", "fx_missing", {0, 1, 0}, {0, 90, 0});
        row(4, "Plain", "fx_head", {0, 0.5f, 0}, {}, 1);
        row(5, "Arrow", "", {}, {})->set_hiteffect(9);
        // No effect name at all: playing this row logs a line and delivers nothing.
        row(6, "", "", {}, {});
        testsupport::loadTable(*loader<TableResource>(), "effect", tb);
        effects = loader<EffectResource>();
        a = piece("A", {0, 0, 0}, 180, true);
    }
    // The head node is attached before the component is added, so it is in place from the
    // component's first moment.
    EffectComponent* piece(const char* name, glm::vec3 at, float heading, bool head) {
        GameObject* model = GameObject::create(name);
        model->transform()->setPosition(at);
        model->transform()->setEulerAngles({0, heading, 0});
        if (head) {
            GameObject* h = GameObject::create("fx_head");
            h->transform()->setParent(model->transform(), false);
            h->transform()->setLocalPosition({0, 2, 0});
        }
        return model->addComponent<EffectComponent>();
    }
    // Plays an effect and runs up to ten frames until the callback delivers the instance; null
    // means that none arrived in that time.
    GameObject* play(EffectComponent* on, uint32_t id, TT type = TT::Self, GameObject* target = nullptr,
                     glm::vec3 point = {}) {
        GameObject* got = nullptr;
        on->Play(id, type, target, point, 0.f, [&](GameObject* o) { got = o; });
        for (int i = 0; i < 10 && !got; ++i) frames(1);
        return got;
    }
    // The count comes first because at() would throw for an id that has never had a queue in the
    // pool.
    bool pooled(uint32_t id) { return effects->cacheEffect.count(id) && !effects->cacheEffect.at(id).empty(); }

    EffectResource* effects = nullptr;
    EffectComponent* a = nullptr;
};

TEST_F(EffectComponentTest, PlacementByRow) {
    GameObject* up = play(a, 1);
    ASSERT_NE(up, nullptr);
    EXPECT_NEAR(glm::distance(up->transform()->position(), glm::vec3(0, 1, 0)), 0, 1e-5f);
    // The row's rotation is added to the heading of the piece: 180 + 90 = 270.
    EXPECT_NEAR(up->transform()->eulerAngles().y, 270, 1e-3f);

    GameObject* twoValues = play(a, 2);
    EXPECT_NEAR(glm::length(twoValues->transform()->position()), 0, 1e-5f);

    GameObject* missing = play(a, 3);
    EXPECT_NEAR(glm::length(missing->transform()->position()), 0, 1e-5f);
    // With the bind point missing, neither offset nor rotation is applied: the effect sits at
    // height 0 instead of 1 and keeps the piece's 180 instead of 270.
    EXPECT_NEAR(missing->transform()->eulerAngles().y, 180, 1e-3f);

    GameObject* attached = play(a, 4);
    EXPECT_EQ(attached->transform()->parent()->name(), "fx_head");
    a->transform()->setPosition({3, 0, 0});
    // The head is 2 up and the offset adds 0.5, so the height is 2.5; x follows the piece to 3
    // because the effect is its descendant.
    EXPECT_NEAR(glm::distance(attached->transform()->position(), glm::vec3(3, 2.5f, 0)), 0, 1e-5f);

    // given back and reused on a piece without that bind point: placed from the scene root
    attached->getComponent<GameSceneView::EffectRecycler>()->Recyle();
    EffectComponent* c = piece("C", {10, 0, 0}, 0, false);
    // The same instance comes back from the pool, so its old parent and offset must not leak into
    // the new use.
    ASSERT_EQ(play(c, 4), attached);
    EXPECT_EQ(attached->transform()->parent(), nullptr);
    EXPECT_NEAR(glm::distance(attached->transform()->position(), glm::vec3(10, 0, 0)), 0, 1e-5f);

    EXPECT_EQ(play(a, 6), nullptr);
    EXPECT_TRUE(log.contains("PlayEffect effectItem.effect is null  id:6"));
}

TEST_F(EffectComponentTest, FlyingTargets) {
    GameObject* b = GameObject::create("B");
    b->transform()->setPosition({5, 0, 0});
    GameObject* hurt = GameObject::create("fx_hurt");
    hurt->transform()->setParent(b->transform(), false);

    GameObject* toB = play(a, 5, TT::Object, b);  // found by the static search: B has no bind points
    ASSERT_NE(toB, nullptr);
    auto* fly = toB->getComponent<FlyEffect>();
    EXPECT_TRUE(fly->flying);
    // The flight aims at the fx_hurt node below B, not at B itself.
    EXPECT_EQ(fly->target.get(), hurt->transform());
    EXPECT_EQ(fly->hitEffectID, 9u);
    // Gives the arrow back so that the next launch does not leave two in flight.
    fly->Recyle();

    // A position target needs no object; the point passed in becomes the target as it is.
    GameObject* toPoint = play(a, 5, TT::Position, nullptr, {0, 0, 4});
    ASSERT_NE(toPoint, nullptr);
    EXPECT_EQ(toPoint->getComponent<FlyEffect>()->targetPosition, glm::vec3(0, 0, 4));
    toPoint->getComponent<FlyEffect>()->Recyle();

    struct Case {
        TT type;
        GameObject* target;
        const char* line;
    };
    GameObject* plain = GameObject::create("plain");
    // Each row asks for a flight that has no usable target. The expected outcome is a log line
    // naming the reason and the arrow back in the pool; the value 7 lies outside the named target
    // types and ends like a missing object.
    for (Case c : {Case{TT::Self, b, "Error targetType TargetType.Self name:A  fly:"},
                   {TT::Object, nullptr, "hurtPosition not HasValue A"},
                   {TT::SelfPosition, b, "Error targetType TargetType.SelfPosition name:A"},
                   {TT::Hoster, plain, "没有找到fx_hurt  targetObjectNameplain"},
                   {TT::Hoster, nullptr, "没有找到fx_hurt  targetObjectName"},
                   {static_cast<TT>(7), b, "hurtPosition not HasValue A"}}) {
        // Some rows expect the same text, or a text contained in the line of the row before, so an
        // old line could pass for a new one without this.
        log.clear();
        bool called = false;
        a->Play(5, c.type, c.target, glm::vec3(0), 0.f, [&](GameObject*) { called = true; });
        frames(5);
        EXPECT_TRUE(log.contains(c.line)) << c.line;
        EXPECT_TRUE(pooled(5)) << c.line;
        // For SelfPosition the test leaves open whether the callback runs.
        if (c.type != TT::SelfPosition) {
            EXPECT_FALSE(called) << c.line;
        }
        // Sends the returned arrow through one more fetch and give-back before the next row; the
        // guard skips this if the queue is empty.
        if (!effects->cacheEffect.at(5).empty())
            effects->FetchEffectGameObject(5, [](GameObject* o) { o->getComponent<FlyEffect>()->Recyle(); });
    }
}

TEST_F(EffectComponentTest, ArrivalAfterThePieceIsGoneGoesBack) {
    bool called = false;
    a->Play(1, [&](GameObject*) { called = true; });
    // Destroys the component while its effect is still loading. The instance arrives later with
    // nobody to place it, so it must go to the pool and the callback must stay silent.
    engine::destroyNow(a);
    frames(10);
    EXPECT_FALSE(called);
    EXPECT_TRUE(pooled(1));
}

}  // namespace
