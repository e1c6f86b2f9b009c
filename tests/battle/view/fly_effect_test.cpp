// Flying effects: the flight, arrival and overshoot, hits, and the delayed destroy.
#include <gtest/gtest.h>

#include "battle/view/effect_recycler.h"
#include "battle/view/i_skill.h"
#include "foundation/tdebug.h"
#include "platform/engine/collider.h"
#include "platform/engine/log.h"
#include "platform/engine/physics.h"
#include "platform/engine/render_stubs.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "resources/effect_resource.h"

namespace {

using engine::GameObject;
using GameSceneView::FlyEffect;

// Stands in for a piece that can be hit. Only the BeHit with a single id records anything; the
// other overrides exist because the interface asks for them.
struct HitRecorder : engine::Component, GameSceneView::Skill::ISkill {
    std::vector<uint32_t> hits;
    void CastSkill(uint32_t) override {}
    void CastSkill(uint32_t, GameObject*) override {}
    void CastSkill(uint32_t, GameObject*, const glm::vec3&) override {}
    void CastSkill(uint32_t, GameObject*, const glm::vec3&, float) override {}
    void AddBuff(uint32_t) override {}
    void RemoveBuff(uint32_t) override {}
    void SetActorConfigID(uint32_t) override {}
    void BeHit(uint32_t, uint32_t, uint32_t) override {}
    void BeHit(uint32_t id) override { hits.push_back(id); }
    void OnReset() override {}
};

// Builds arrows by hand around a bare pool, without table or prefabs. The pool has to exist before
// an arrow ends its flight, because that is where it is given back to.
class FlyEffectTest : public ::testing::Test {
protected:
    FlyEffectTest() {
        TDebug::initTDebugMode(DebugMode::info | DebugMode::log | DebugMode::warning | DebugMode::error);
        pool = GameObject::create("pool")->addComponent<EffectResource>();
    }
    FlyEffect* effect(glm::vec3 at = {0, 0, 0}) {
        GameObject* o = GameObject::create("arrow");
        o->transform()->setPosition(at);
        auto* f = o->addComponent<FlyEffect>();
        // The same id under which pooled() looks for the arrow.
        f->effectID = 5;
        return f;
    }
    // Looks for this very object in the queue, so another arrow with the same id does not count.
    // An id without a queue simply means not pooled.
    bool pooled(FlyEffect* f) {
        auto it = pool->cacheEffect.find(5);
        if (it == pool->cacheEffect.end()) return false;
        for (auto& r : it->second)
            if (r.get() == f->gameObject()) return true;
        return false;
    }

    engine::World world;
    engine::Log::Capture log;
    EffectResource* pool = nullptr;
};

TEST_F(FlyEffectTest, StepsPastTheTargetThenGoesBack) {
    FlyEffect* f = effect();
    // At speed 10 a step of 0.1 s covers 1, twice the distance to the target. The step is not
    // shortened, and the arrival is acted on in the following one.
    f->Fly(glm::vec3(0.5f, 0, 0), 0);  // speed 0 keeps the default 10
    world.step(0.1);
    EXPECT_NEAR(f->transform()->position().x, 1.f, 1e-5f);  // the whole step, past the target
    EXPECT_FALSE(pooled(f));
    world.step(0.1);
    EXPECT_TRUE(pooled(f));
    EXPECT_FALSE(f->gameObject()->activeSelf());

    // reused: flight state reset, a previous speed kept by a speed of 0
    f->gameObject()->setActive(true);
    // Waking the object clears the flight but not its position, so the next one starts at x = 1.
    EXPECT_FALSE(f->flying);
    f->speed = 4;
    f->Fly(glm::vec3(10, 0, 0), 0);
    world.step(0.5);
    // 1 + 4 x 0.5 = 3; the default speed of 10 would have led to 6.
    EXPECT_NEAR(f->transform()->position().x, 3.f, 1e-4f);
}

TEST_F(FlyEffectTest, FixedYIgnoresHeight) {
    FlyEffect* f = effect();
    // The target is 3 higher, but only the horizontal distance of 1 counts, so a single step of
    // 0.1 s gets there.
    f->Fly(glm::vec3(1, 3, 0), 10);
    world.step(0.1);
    EXPECT_NEAR(f->transform()->position().x, 1.f, 1e-5f);
    EXPECT_EQ(f->transform()->position().y, 0.f);
    world.step(0.1);  // horizontally there
    EXPECT_TRUE(pooled(f));
    EXPECT_EQ(f->transform()->position().y, 0.f);
}

TEST_F(FlyEffectTest, ChasedNodeDestroyedMidFlightLeavesItsLastPosition) {
    FlyEffect* f = effect();
    GameObject* prey = GameObject::create("prey");
    prey->transform()->setPosition({2, 0, 0});
    f->Fly(prey->transform(), 10);
    world.step(0.1);
    prey->transform()->setPosition({2, 0, 3});
    world.step(0.1);
    // A chased node is read again during the flight, so the stored target follows its move.
    EXPECT_EQ(f->targetPosition, glm::vec3(2, 0, 3));
    engine::destroyNow(prey);
    // After the second step the arrow is at about 2.16 from the target. These three steps leave
    // 1.16, then 0.16, then pass it, so it is still flying here and goes back in the next steps.
    for (int i = 0; i < 3; ++i) world.step(0.1);
    EXPECT_EQ(f->targetPosition, glm::vec3(2, 0, 3));
    EXPECT_TRUE(f->flying);
    for (int i = 0; i < 3; ++i) world.step(0.1);
    EXPECT_TRUE(pooled(f));
}

TEST_F(FlyEffectTest, NoFlightToItsOwnPlaceOrToNoNode) {
    auto* trail = effect()->gameObject()->addComponent<engine::TrailRenderer>();
    FlyEffect* here = trail->getComponent<FlyEffect>();
    here->transform()->setPosition({1, 2, 3});
    // Flying to its own place would give no direction, so the arrow goes back to the pool at once,
    // without a world step.
    here->Fly(glm::vec3(1, 2, 3), 10);
    EXPECT_EQ(trail->clearCount(), 1);  // cleared before anything else
    EXPECT_TRUE(log.contains("Fly target == transform.position : (1, 2, 3)  name:arrow"));
    EXPECT_TRUE(pooled(here));

    FlyEffect* none = effect();
    // The typed null selects the overload that takes a node.
    none->Fly(static_cast<engine::Transform*>(nullptr), 10);
    EXPECT_TRUE(log.contains("Fly target is null"));
    EXPECT_TRUE(pooled(none));
}

TEST_F(FlyEffectTest, HitsOnlyWhatHasASkillPlayer) {
    GameObject* root = GameObject::create("arrow");
    root->addComponent<engine::SphereCollider>();  // the root's own collider goes
    auto* f = root->addComponent<FlyEffect>();
    f->effectID = 5;
    EXPECT_EQ(root->getComponent<engine::Collider>(), nullptr);
    root->addComponent<engine::RigidBody>();
    GameObject* tip = GameObject::create("tip");
    tip->transform()->setParent(root->transform(), false);
    // The collider on the child survives, and a trigger on it has to reach the flight on the root.
    auto* tipCollider = tip->addComponent<engine::SphereCollider>();
    tipCollider->isTrigger = true;
    f->SetHitEffect(77);
    f->Fly(glm::vec3(10, 0, 0), 10);

    GameObject* rock = GameObject::create("rock");
    // The rock has no skill component, so the arrow passes through it and keeps flying.
    engine::Physics::injectTriggerEnter(tipCollider, rock->addComponent<engine::BoxCollider>());
    EXPECT_TRUE(f->flying);
    EXPECT_FALSE(pooled(f));

    GameObject* piece = GameObject::create("piece");
    auto* skill = piece->addComponent<HitRecorder>();
    engine::Physics::injectTriggerEnter(tipCollider, piece->addComponent<engine::BoxCollider>());
    // The id given to SetHitEffect is what the piece receives, exactly once, and the hit ends the
    // flight without waiting for a step.
    EXPECT_EQ(skill->hits, std::vector<uint32_t>{77});
    EXPECT_TRUE(pooled(f));
}

TEST_F(FlyEffectTest, NeverLaunchedStaysAndDelayDestroyEndsItsObject) {
    FlyEffect* idle = effect();
    // Three seconds in all, well past the one second after which an ordinary effect with the
    // default lifetime is given back.
    for (int i = 0; i < 30; ++i) world.step(0.1);  // no timed return for a flying effect
    EXPECT_TRUE(idle->gameObject()->activeSelf());

    GameObject* o = GameObject::create("smoke");
    o->addComponent<GameSceneView::DelayDestroy>()->Time = 0.25f;
    engine::Ref<GameObject> ref(o);
    world.step(0.1);
    world.step(0.1);
    // Only 0.2 s of the 0.25 have passed here; by the last check it is 0.4, and the whole object
    // is gone, not just the component.
    EXPECT_TRUE(ref);
    world.step(0.1);
    world.step(0.1);
    EXPECT_FALSE(ref);
}

}  // namespace
