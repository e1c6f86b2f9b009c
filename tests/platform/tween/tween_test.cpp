/*
 * Compares the easing functions with independently written formulas, then drives tweens and
 * sequences by stepping the world and reading the value they write. A tween takes its start value
 * through its getter when it begins to play, not when it is created, and the manager updates it on
 * each step until it completes, is killed or loses its target. The steps are chosen so that every
 * check falls on a known point of the timeline, which makes their sizes and order part of each
 * test.
 */
#include "platform/tween/tween.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "platform/assets/render_assets.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/runtime/errors.h"
#include "platform/tween/easing.h"

namespace {

using namespace engine;
using namespace engine::tween;

// The standard Penner equations, written out here on their own.
double bounceOut(double t) {
    // n is d squared, so the first parabola reaches 1 exactly at t = 1/d. Each later arc dips to
    // its top value and returns to 1 where the next begins: at t = 2/d, u is 0.5/d, n * u * u is
    // 0.25, and 0.25 + 0.75 = 1.
    const double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    auto arc = [n](double u, double top) { return n * u * u + top; };
    if (t < 2 / d) return arc(t - 1.5 / d, 0.75);
    if (t < 2.5 / d) return arc(t - 2.25 / d, 0.9375);
    return arc(t - 2.625 / d, 0.984375);
}

// Reference value for one ease id, in double precision. In-curves are written out, and most
// out-curves are the same curve turned around, 1 - in(1 - t).
double penner(int id, double t) {
    const double pi = std::numbers::pi, s = 1.70158, s2 = s * 1.525;
    // Plays the in-curve at double speed and half height, then its mirror image. For the square, t
    // = 0.25 gives 0.5 * 0.5 / 2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
    auto inOut = [t](auto in) { return t < 0.5 ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2; };
    // p is the period of the swing. The shift by p / 4 puts the sine at -1 when u is 1, so the
    // curve ends on 1.
    auto elastic = [pi](double u, double p) {
        return -std::pow(2, 10 * (u - 1)) * std::sin((u - 1 - p / 4) * 2 * pi / p);
    };
    // Negative while u is below k / (k + 1), about 0.63 for s: this is the pull back before the
    // move.
    auto back = [](double u, double k) { return u * u * ((k + 1) * u - k); };
    switch (id) {
        case 1: return t;
        case 2: return 1 - std::cos(t * pi / 2);
        case 3: return std::sin(t * pi / 2);
        case 4: return -(std::cos(pi * t) - 1) / 2;
        case 5: return t * t;
        case 6: return 1 - (1 - t) * (1 - t);
        case 7: return inOut([](double u) { return u * u; });
        case 8: return t * t * t;
        case 9: return 1 - std::pow(1 - t, 3);
        case 10: return inOut([](double u) { return u * u * u; });
        case 11: return std::pow(t, 4);
        case 12: return 1 - std::pow(1 - t, 4);
        case 13: return inOut([](double u) { return std::pow(u, 4); });
        case 14: return std::pow(t, 5);
        case 15: return 1 - std::pow(1 - t, 5);
        case 16: return inOut([](double u) { return std::pow(u, 5); });
        case 17: return std::pow(2, 10 * t - 10);
        case 18: return 1 - std::pow(2, -10 * t);
        case 19: return inOut([](double u) { return std::pow(2, 10 * u - 10); });
        case 20: return 1 - std::sqrt(1 - t * t);
        case 21: return std::sqrt(1 - (t - 1) * (t - 1));
        case 22: return inOut([](double u) { return 1 - std::sqrt(1 - u * u); });
        case 23: return elastic(t, 0.3);
        case 24: return 1 - elastic(1 - t, 0.3);
        // The in-out form swings with the longer period 0.45 rather than 0.3.
        case 25: return t < 0.5 ? elastic(2 * t, 0.45) / 2 : 1 - elastic(2 - 2 * t, 0.45) / 2;
        case 26: return back(t, s);
        case 27: return 1 - back(1 - t, s);
        case 28: return inOut([&](double u) { return back(u, s2); });
        case 29: return 1 - bounceOut(1 - t);
        case 30: return bounceOut(t);
        case 31: return t < 0.5 ? (1 - bounceOut(1 - 2 * t)) / 2 : (1 + bounceOut(2 * t - 1)) / 2;
    }
    // NaN is near nothing, so an id without a case fails its comparison instead of passing
    // unnoticed.
    return NAN;
}

TEST(Easing, GoldenQuartersAndExactEnds) {
    for (int id = 1; id < kEaseCount; ++id) {
        // Quarters are exact in float, so the cast adds no error and the tolerance covers only the
        // float arithmetic inside ease.
        for (double t : {0.25, 0.5, 0.75}) EXPECT_NEAR(ease(id, float(t)), penner(id, t), 2e-5) << id << " at " << t;
        // The ends are compared with literals because some formulas miss them: 2^(10t - 10) is
        // about 0.001 at t = 0. A tween relies on exact ends to start and stop on its own values.
        EXPECT_EQ(ease(id, 0.f), 0.f) << id;
        EXPECT_EQ(ease(id, 1.f), 1.f) << id;
        EXPECT_EQ(ease(id, -1.f), 0.f) << id;
        EXPECT_EQ(ease(id, 2.f), 1.f) << id;
        EXPECT_EQ(ease(id, std::nanf("")), 0.f) << id;
    }
    EXPECT_THROW(ease(32, 0.5f), ArgumentOutOfRangeError);
    EXPECT_THROW(ease(-1, 0.5f), ArgumentOutOfRangeError);
    AnimationCurve hump({{0, 0, 0, 0}, {0.5f, 2, 0, 0}, {1, 0, 0, 0}});
    // The curve's result is not clamped to 1.
    EXPECT_FLOAT_EQ(ease(kEaseCurve, 0.5f, &hump), 2.f);
    EXPECT_FLOAT_EQ(ease(kEaseCurve, 0.3f), 0.3f);  // no curve: the straight line
}

// Fixture whose tweens read and write the one member value, so a tween created early still starts
// from whatever an earlier one left there.
struct TweenTest : ::testing::Test {
    World world;
    float value = 0;
    TweenPtr floatTween(float to, float duration) {
        return tweenFloat([this] { return value; }, [this](float v) { value = v; }, to, duration);
    }
};

TEST_F(TweenTest, StartsFromTheValueAfterTheDelayAndEndsExactly) {
    for (int id = 1; id < kEaseCount; ++id) {
        value = 0.2f;
        std::vector<float> seen;
        int completions = 0;
        auto t = floatTween(1.f, 1.f);
        t->setEase(id).setDelay(0.25f).onUpdate([&] { seen.push_back(value); }).onComplete([&] { ++completions; });
        world.step(0.25);  // the delay ends: first value is the start value exactly
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], 0.2f) << id;
        world.step(0.5);
        // The ease scales the distance from 0.2 to 1. For id 5, t * t, the midpoint is 0.2 + 0.8 *
        // 0.25 = 0.4.
        EXPECT_NEAR(value, 0.2 + 0.8 * penner(id, 0.5), 2e-5) << id;  // bounce-in keeps its start
        world.step(0.5);
        // The step overshoots nothing and the end is the target itself, compared without a
        // tolerance for each ease.
        EXPECT_EQ(value, 1.f) << id;
        EXPECT_EQ(completions, 1) << id;
        EXPECT_FALSE(t->active());
        world.step(0.5);
        EXPECT_EQ(completions, 1);
    }
    // Finished tweens leave the manager.
    EXPECT_EQ(TweenManager::current().count(), 0u);
}

TEST_F(TweenTest, LoopsRestartFromTheStartValue) {
    value = 10;
    int completions = 0;
    auto t = floatTween(20, 1);
    t->setLoops(3).onComplete([&] { ++completions; });
    world.step(0.5);
    EXPECT_FLOAT_EQ(value, 15);
    // At 1.5 s in total, one play is complete and the second is halfway from 10 to 20.
    world.step(1.0);  // into the second play
    EXPECT_FLOAT_EQ(value, 15);
    EXPECT_EQ(t->completedLoops(), 1);
    // The total is now 3.1 s, past the third play. Completion is reported once for the whole
    // tween, not once per loop.
    world.step(1.6);
    EXPECT_EQ(value, 20);
    EXPECT_EQ(completions, 1);

    value = 0;
    auto endless = floatTween(1, 0.5f);
    endless->setLoops(-1).onComplete([&] { ++completions; });
    // 20 s is 40 plays of 0.5 s; completions stays at the 1 left by the first tween.
    for (int i = 0; i < 100; ++i) world.step(0.2);
    EXPECT_TRUE(endless->active());
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, KillAndDestroyedTargetEndWithoutCompleting) {
    int completions = 0, updates = 0;
    auto t = floatTween(1, 1);
    t->onComplete([&] { ++completions; });
    world.step(0.5);
    t->kill();
    world.step(1);
    // kill leaves the value where it stood and does not jump to the target.
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_FALSE(t->active());

    GameObject* o = GameObject::create("mover");
    auto move = tweenPosition(o->transform(), {4, 0, 0}, 1);
    move->onComplete([&] { ++completions; }).onUpdate([&] { ++updates; });
    world.step(0.5);
    EXPECT_FLOAT_EQ(o->transform()->position().x, 2);
    world.destroy(o);
    world.step(0.1);  // destroyed at the end of this frame
    // Read after the destroying step, since the tween may still update once before its target
    // goes.
    int before = updates;
    world.step(1);
    EXPECT_EQ(updates, before);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(move->active());

    // a tween killing another from its callback, and one added from a callback
    auto victim = floatTween(5, 1);
    TweenPtr added;
    auto killer = floatTween(1, 1);
    killer->onUpdate([&] {
        victim->kill();
        if (!added) added = floatTween(3, 1);
    });
    world.step(0.1);
    EXPECT_FALSE(victim->active());
    EXPECT_TRUE(added->active());
}

TEST_F(TweenTest, UnscaledRunsUnderTimeScaleZero) {
    Time::setTimeScale(0);
    float other = 0;
    // The control tween: the same length but on scaled time, so it stays at 0 and active while the
    // unscaled one finishes.
    auto scaled = tweenFloat([&] { return other; }, [&](float v) { other = v; }, 1, 1);
    auto t = floatTween(1, 1);
    t->setUnscaled();
    world.step(0.5);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_EQ(other, 0.f);
    world.step(0.5);
    EXPECT_EQ(value, 1.f);
    EXPECT_TRUE(scaled->active());
}

TEST_F(TweenTest, RotationFullTurnAndShortest) {
    GameObject* o = GameObject::create("spinner");
    Transform* tr = o->transform();
    // 360 degrees is the same orientation as the start, so a shortest-path turn would not move at
    // all. FullTurn interpolates the angle itself.
    auto full = tweenRotation(tr, {0, 360, 0}, 1, RotateMode::FullTurn);
    std::vector<float> ys;
    full->onUpdate([&] { ys.push_back(tr->eulerAngles().y); });
    for (int i = 0; i < 4; ++i) world.step(0.25);
    ASSERT_EQ(ys.size(), 4u);
    EXPECT_NEAR(ys[0], 90, 1e-3);
    EXPECT_NEAR(ys[1], 180, 1e-3);
    EXPECT_NEAR(ys[2], 270, 1e-3);
    // The final angle may read as 0 or 360; the remainder accepts both.
    EXPECT_NEAR(std::fmod(ys[3], 360.f), 0, 1e-3);

    tr->setEulerAngles({0, 350, 0});
    // From 350 to 10 the short way is 20 degrees, so halfway lies at 0.
    auto shortTurn = tweenRotation(tr, {0, 10, 0}, 1);
    world.step(0.5);
    EXPECT_NEAR(tr->eulerAngles().y, 0, 1e-3);  // through 0, not back through 180
    world.step(0.5);
    EXPECT_NEAR(tr->eulerAngles().y, 10, 1e-4);
}

TEST_F(TweenTest, CurveEaseAndMaterialProperties) {
    auto t = floatTween(10, 1);
    t->setCurve(AnimationCurve({{0, 0, 0, 0}, {0.5f, 2, 0, 0}, {1, 1, 0, 0}}));
    world.step(0.5);
    EXPECT_FLOAT_EQ(value, 20);  // the curve overshoots to 2
    world.step(0.5);
    EXPECT_EQ(value, 10);

    auto m = std::make_shared<assets::Material>("m", "Standard");
    m->setFloat("_Cutoff", 1);
    auto f = tweenMaterialFloat(m, "_Cutoff", 0, 1);
    auto c = tweenMaterialColor(m, "_Color", Color(1, 1, 1, 1), 1);
    auto v = tweenMaterialVector(m, "_Offset", {2, 4, 6, 8}, 1);
    world.step(0.25);
    EXPECT_FLOAT_EQ(m->getFloat("_Cutoff"), 0.75f);
    // _Color was not set, so its alpha starts from 0 and a quarter of the way to 1 is 0.25.
    // _Offset likewise reaches 8 * 0.25 = 2.
    EXPECT_FLOAT_EQ(m->getColor("_Color").a, 0.25f);
    EXPECT_FLOAT_EQ(m->getVector("_Offset").w, 2);
    // This is the test's only owning pointer. The tweens must not keep the material alive, or they
    // would run on to their end.
    m.reset();  // the material released: the tweens end on their own
    world.step(0.25);
    EXPECT_FALSE(f->active());
    EXPECT_FALSE(c->active());
}

TEST_F(TweenTest, SequencePlaysItsStepsInTurn) {
    std::vector<std::string> seen;
    auto seq = TweenManager::current().addSequence();
    auto first = floatTween(1, 0.5f);
    auto second = floatTween(3, 0.5f);
    first->onComplete([&] { seen.push_back("first " + std::to_string(value)); });
    // With the delay, the first tween plays from 0.25 to 0.75 s, the interval lasts until 1.25 s
    // and the second tween ends at 1.75 s. The second runs from 1 to 3, so it passes 2 at 1.5 s.
    seq->append(first).appendInterval(0.5f).appendCallback([&] { seen.push_back("call"); }).append(second);
    seq->setDelay(0.25f).onComplete([&] { seen.push_back("done"); });
    // append takes a tween out of the manager's own list; left there, it would also advance by
    // itself.
    EXPECT_EQ(TweenManager::current().count(), 1u);  // the steps play inside the sequence only
    world.step(0.25);                                // the delay
    world.step(0.25);
    EXPECT_FLOAT_EQ(value, 0.5f);
    world.step(0.25);
    EXPECT_EQ(value, 1.f);
    world.step(0.25);  // the interval: the value stays
    EXPECT_TRUE(seen.size() == 1u && value == 1.f);
    world.step(0.25);  // the interval ends, the callback runs and the second tween takes its start
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], "call");
    world.step(0.25);
    EXPECT_FLOAT_EQ(value, 2);
    world.step(0.25);
    EXPECT_EQ(value, 3.f);
    EXPECT_EQ(seen.back(), "done");
    EXPECT_TRUE(seq->completed());
    // A tween that already belongs to a sequence cannot be appended to another.
    EXPECT_THROW(TweenManager::current().addSequence()->append(first), InvalidOperationError);
    EXPECT_THROW(seq->append(nullptr), ArgumentNullError);

    // Killed midway: its pending steps end too, no completion; a killed step is skipped.
    seen.clear();
    auto a = floatTween(10, 1), b = floatTween(20, 1), c = floatTween(30, 1);
    auto killed = TweenManager::current().addSequence();
    killed->append(a).append(b).append(c).onComplete([&] { seen.push_back("done"); });
    b->kill();
    world.step(1);
    world.step(0.5);  // b was skipped: c plays at once
    // c starts from the 10 that a left and is halfway to 30. Had b played instead, the value would
    // be 15.
    EXPECT_FLOAT_EQ(value, 20);
    killed->kill();
    world.step(1);
    // Killing the sequence also kills the step in progress, and the value stays at 20.
    EXPECT_FALSE(c->active());
    EXPECT_FLOAT_EQ(value, 20);
    EXPECT_TRUE(seen.empty());
}

}  // namespace
