/*
 * Checks the small timed components that effect prefabs carry: floating, scaling, turning and
 * delayed playing. Each test builds an object, steps the world by hand and compares transforms or
 * recorded player calls at known times. A component starts on its first world step and its clock
 * runs from there, so the tests spend one step on the start before they measure.
 */
#include "battle/view/effect_template_components.h"

#include <gtest/gtest.h>

#include "platform/engine/legacy_clip_player.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"

namespace {

using engine::GameObject;

class EffectTemplateTest : public ::testing::Test {
protected:
    // Advances in steps of 0.25 and rounds up to whole steps: 0.5 takes two, and 0.3 would take
    // two as well. The small tolerance keeps a rounding error in the sum from adding one more.
    void run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.25) world.step(0.25);
    }
    std::vector<std::string> order;  // outlives the world, whose teardown disables
    engine::World world;
};

TEST_F(EffectTemplateTest, FloatAndScaleLegsGoThereAndBack) {
    GameObject* o = GameObject::create("fx");
    o->transform()->setLocalPosition({0, 0.2f, 0});
    o->transform()->setLocalScale({2, 2, 2});
    o->addComponent<GameSceneView::FloatEffectComponent>();
    o->addComponent<GameSceneView::ScaleEffectComponent>();
    // A step of zero length runs the start without using up any time, so the later figures count
    // from exactly 0.
    world.step(0);  // start
    run(0.5);
    // The float leg goes from 0.2 to 1 in one second; halfway the bounce curve gives 0.234375, so
    // y is 0.2 + 0.8 x 0.234375 = 0.3875.
    EXPECT_NEAR(o->transform()->localPosition().y, 0.2f + 0.8f * 0.234375f, 1e-5f);  // bounce-in at 0.5
    run(0.5);
    EXPECT_EQ(o->transform()->localPosition().y, 1.f);
    EXPECT_NEAR(o->transform()->localScale().x, 2.2f, 1e-6f);
    run(1);
    // Compared exactly, because a leg has to end on its end value; a small error per leg would add
    // up over a looping effect.
    EXPECT_EQ(o->transform()->localPosition().y, 0.2f);
    EXPECT_EQ(o->transform()->localScale(), glm::vec3(2, 2, 2));
    run(1);
    EXPECT_EQ(o->transform()->localPosition().y, 1.f);
}

TEST_F(EffectTemplateTest, RotateTurnsOncePerDuration) {
    GameObject* o = GameObject::create("fx");
    // A full turn in 2 seconds is 180 degrees a second, or 90 for each half-second sample.
    o->addComponent<GameSceneView::RotateEffectComponent>()->duration = 2;
    world.step(0);
    std::vector<float> ys;
    for (int i = 0; i < 6; ++i) {
        run(0.5);
        ys.push_back(o->transform()->localEulerAngles().y);
    }
    std::vector<float> want{90, 180, 270, 0, 90, 180};
    // The remainder folds 360 and 0 together, since both are the same heading.
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(std::fmod(ys[i], 360.f), want[i], 1e-3f) << i;
}

// Notes each disable under the object's name, which makes the order in which children are hidden
// visible. The pointer stays null until a test sets it, hence the check.
struct ActiveLog : engine::Component {
    std::vector<std::string>* log = nullptr;

protected:
    void onDisable() override {
        if (log) log->push_back("off " + name());
    }
};

TEST_F(EffectTemplateTest, DelayPlayHidesChildrenThenPlaysThem) {
    GameObject* fx = GameObject::create("fx");
    engine::ParticleSystem* childParticles[2];
    for (int i = 0; i < 2; ++i) {
        GameObject* c = GameObject::create("c" + std::to_string(i));
        c->transform()->setParent(fx->transform(), false);
        c->addComponent<ActiveLog>()->log = &order;
        childParticles[i] = c->addComponent<engine::ParticleSystem>();
        // Set to true so that the false expected at the end must come from the delayed play.
        childParticles[i]->looping = true;
    }
    // Adding the component hides the children at once, before any step, so they need their logs
    // and particle systems by now.
    auto* dp = fx->addComponent<DelayPlay>();
    dp->delayTime = 0.5f;
    EXPECT_EQ(order, (std::vector<std::string>{"off c1", "off c0"}));  // last child first
    world.step(0.25);                                                  // start: hidden again, the play scheduled
    EXPECT_TRUE(dp->isCallPending("DelayPlayAllOnce"));
    EXPECT_FALSE(fx->transform()->children()[0]->gameObject()->activeSelf());
    world.step(0.25);
    EXPECT_FALSE(fx->transform()->children()[1]->gameObject()->activeSelf());
    world.step(0.25);  // 0.5 s after the start
    for (auto* ps : childParticles) {
        EXPECT_TRUE(ps->gameObject()->activeSelf());
        EXPECT_FALSE(ps->looping);
        // Guards the access to the last but one call; clear has to come directly before play so
        // that old particles do not linger.
        ASSERT_GE(ps->calls().size(), 2u);
        EXPECT_EQ(ps->calls()[ps->calls().size() - 2], "clear");
        EXPECT_EQ(ps->calls().back(), "play");
        EXPECT_TRUE(ps->isPlaying());
    }
}

// The first flag chooses looping or single play, the second the whole tree or the object alone,
// and together they select the delayed method. Wrap mode 2 goes with looping and 1 with playing
// once.
TEST_F(EffectTemplateTest, InvokePlayFlags) {
    struct Case {
        bool loop, children;
        const char* method;
        int wrap;
    };
    for (Case c : {Case{true, true, "DelayPlayAllLoop", 2},
                   {false, true, "DelayPlayAllOnce", 1},
                   {true, false, "DelayPlaySelfLoop", 2},
                   {false, false, "DelayPlaySelfOnce", 1}}) {
        GameObject* fx = GameObject::create("fx");
        auto* ps = fx->addComponent<engine::ParticleSystem>();
        auto* clip = fx->addComponent<engine::LegacyClipPlayer>();
        clip->clip = "spin";
        auto* dp = fx->addComponent<DelayPlay>();
        dp->delayTime = 0.25f;
        // The first step schedules the play made at the start and the second fires it, so what is
        // pending after InvokePlay is its own call.
        world.step(0.25);  // start's own play
        world.step(0.25);
        dp->InvokePlay(c.loop, c.children);
        EXPECT_TRUE(dp->isCallPending(c.method)) << c.method;
        world.step(0.25);
        EXPECT_EQ(ps->looping, c.loop) << c.method;
        EXPECT_EQ(clip->wrapMode, c.wrap) << c.method;
        EXPECT_TRUE(clip->enabled()) << c.method;
        EXPECT_EQ(clip->calls().back(), "play spin " + std::to_string(c.wrap)) << c.method;
        engine::destroyNow(fx);
    }
}

}  // namespace
