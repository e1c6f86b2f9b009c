#include "platform/engine/animator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/debug_draw.h"
#include "platform/engine/legacy_clip_player.h"
#include "platform/engine/log.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/world.h"

using ::testing::ElementsAre;
using namespace engine;

namespace {

struct Listener : Component {
    std::vector<int> got;
    void Hit(int n) { got.push_back(n); }
    const MethodTable& methods() const override {
        static const MethodTable t = MethodTable(Component::methods()).add("Hit", &Listener::Hit);
        return t;
    }
};

Animator* machine(GameObject* o) {
    auto* a = o->addComponent<Animator>();
    a->applyFields(nlohmann::json::parse(R"({
        "layers": [{"name": "Base", "states": [{"name": "idle", "wrapMode": 2}, {"name": "attack", "clip": "atk1"}]},
                   {"name": "Upper", "states": [{"name": "wave"}]}],
        "parameters": [{"name": "move", "type": "int"}, {"name": "attackSpeed", "type": "float", "value": 1},
                       {"name": "hit", "type": "trigger"}]})"));
    return a;
}

TEST(AnimatorTest, ParametersStatesAndRecord) {
    World world;
    Animator* a = machine(GameObject::create("m"));
    EXPECT_EQ(a->layerCount(), 2);
    EXPECT_TRUE(a->hasState(1, "wave"));
    EXPECT_FALSE(a->hasState(0, "wave"));
    EXPECT_FALSE(a->hasState(5, "idle"));
    EXPECT_EQ(a->currentClip()->name, "idle");
    EXPECT_EQ(a->currentClip()->wrapMode, 2);

    a->setInteger("move", 1);
    a->setFloat("attackSpeed", 1.5f);
    a->setTrigger("hit");
    a->play("attack", 0, 0.25f);
    EXPECT_EQ(a->getInteger("move"), 1);
    EXPECT_FLOAT_EQ(a->getFloat("attackSpeed"), 1.5f);
    EXPECT_TRUE(a->isTriggerSet("hit"));
    EXPECT_EQ(a->currentState(0), "attack");
    EXPECT_EQ(a->currentClip()->name, "atk1");
    EXPECT_FLOAT_EQ(a->normalizedTime(0), 0.25f);

    Log::Capture log;
    a->setFloat("move", 2);  // wrong type: recorded, refused
    a->play("wave", 0, 0);   // not on layer 0
    EXPECT_EQ(a->getInteger("move"), 1);
    EXPECT_EQ(log.count("Animator."), 2u);

    // Re-enabling starts over.
    a->setEnabled(false);
    a->setEnabled(true);
    EXPECT_EQ(a->currentState(0), "idle");
    EXPECT_FALSE(a->isTriggerSet("hit"));
    EXPECT_FLOAT_EQ(a->getFloat("attackSpeed"), 1);
    EXPECT_THAT(a->calls(), ElementsAre("enable", "setInteger move 1", "setFloat attackSpeed 1.5", "setTrigger hit",
                                        "play attack 0 0.25", "setFloat move 2", "play wave 0 0", "disable", "enable"));
}

TEST(AnimatorTest, ClipEventsCallMethodsByNameOnTheObject) {
    World world;
    GameObject* o = GameObject::create("m");
    Animator* a = machine(o);
    auto* l1 = o->addComponent<Listener>();
    auto* l2 = o->addComponent<Listener>();
    auto* elsewhere = GameObject::create("other")->addComponent<Listener>();
    EXPECT_TRUE(a->fireEvent("Hit", 7));
    EXPECT_FALSE(a->fireEvent("Miss", 1));
    EXPECT_THAT(l1->got, ElementsAre(7));
    EXPECT_THAT(l2->got, ElementsAre(7));
    EXPECT_TRUE(elsewhere->got.empty());
}

TEST(ParticleSystemTest, PlayStopClearWithChildrenAndDuration) {
    World world;
    GameObject* root = GameObject::create("fx");
    auto* p = root->addComponent<ParticleSystem>();
    GameObject* child = GameObject::create("spark");
    child->transform()->setParent(root->transform());
    auto* c = child->addComponent<ParticleSystem>();
    c->looping = false;
    c->duration = 0.15f;
    p->play();
    world.step(0.1);
    EXPECT_TRUE(c->isPlaying());
    world.step(0.1);
    EXPECT_FALSE(c->isPlaying());
    EXPECT_TRUE(p->isPlaying());
    EXPECT_NEAR(p->time(), 0.2f, 1e-6f);
    p->stop(false);
    p->clear();
    EXPECT_FALSE(p->isPlaying());
    EXPECT_THAT(p->calls(), ElementsAre("play", "stop", "clear"));
    EXPECT_THAT(c->calls(), ElementsAre("play", "clear"));

    auto* legacy = root->addComponent<LegacyClipPlayer>();
    EXPECT_FALSE(legacy->play());
    legacy->applyFields(nlohmann::json::parse(R"({"clip": "spin", "wrapMode": 2})"));
    EXPECT_TRUE(legacy->play());
    EXPECT_THAT(legacy->calls(), ElementsAre("play spin 2"));
}

struct Liner : Component {
    void onDrawGizmos() override { Debug::drawLine({0, 0, 0}, {1, 2, 3}, {1, 0, 0, 1}); }
};

TEST(DebugDrawTest, LinesOnlyWhileOverlaysAreDrawn) {
    World world;
    Liner* l = GameObject::create("l")->addComponent<Liner>();
    Debug::drawLine({0, 0, 0}, {1, 1, 1}, {1, 1, 1, 1});  // outside a draw: dropped
    auto lines = DebugDraw::drawOverlays();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].to, glm::vec3(1, 2, 3));
    l->setEnabled(false);
    EXPECT_TRUE(DebugDraw::drawOverlays().empty());
}

}  // namespace
