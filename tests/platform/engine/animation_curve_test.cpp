/*
 * Checks how a keyframe curve is evaluated and how it is read from JSON. Keys are given directly
 * or parsed, and both ways must leave them in time order, because evaluation looks for the two
 * keys around a time.
 */
#include "platform/engine/animation_curve.h"

#include <cmath>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/runtime/errors.h"

namespace {

using engine::AnimationCurve;

TEST(AnimationCurve, HermiteBetweenKeysClampedOutside) {
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.f);
    EXPECT_EQ(AnimationCurve({{2, 7, 0, 0}}).Evaluate(-5.f), 7.f);

    AnimationCurve ease({{1, 1, 0, 0}, {0, 0, 0, 0}});  // sorted on construction
    EXPECT_EQ(ease.keys().front().time, 0.f);
    struct Case {
        float t, flat, linear;
    };
    AnimationCurve linear({{0, 0, 1, 1}, {1, 1, 1, 1}});
    // With flat tangents the value is 3t² - 2t³, so 0.25 gives 0.1875 - 0.03125 = 0.15625; slopes
    // of 1 at both ends give the straight line instead.
    for (Case c : {Case{-1, 0, 0}, {0, 0, 0}, {0.25f, 0.15625f, 0.25f}, {0.5f, 0.5f, 0.5f}, {1, 1, 1}, {3, 1, 1}}) {
        EXPECT_NEAR(ease.Evaluate(c.t), c.flat, 1e-6f) << c.t;
        EXPECT_NEAR(linear.Evaluate(c.t), c.linear, 1e-6f) << c.t;
    }
    // two keys at one time: no division by zero
    AnimationCurve step({{0, 0, 0, 0}, {1, 1, 0, 0}, {1, 5, 0, 0}, {2, 5, 0, 0}});
    EXPECT_TRUE(std::isfinite(step.Evaluate(1.f)));
    EXPECT_EQ(step.Evaluate(std::nanf("")), 0.f);
}

TEST(AnimationCurve, FromJson) {
    auto c = AnimationCurve::fromJson(nlohmann::json::parse(R"({"keys":[{"time":1,"value":2,"outTangent":3},{}]})"));
    ASSERT_EQ(c.keys().size(), 2u);
    // The empty object takes 0 for its fields and sorts ahead of the key at time 1.
    EXPECT_EQ(c.keys()[0], (engine::Keyframe{0, 0, 0, 0}));
    EXPECT_EQ(c.keys()[1], (engine::Keyframe{1, 2, 0, 3}));
    // The last text is valid JSON, but 1e300 does not fit in a float.
    for (const char* bad : {R"([])", R"({})", R"({"keys":{}})", R"({"keys":[1]})", R"({"keys":[{"time":"1"}]})",
                            R"({"keys":[{"value":1e300}]})"})
        EXPECT_THROW(AnimationCurve::fromJson(nlohmann::json::parse(bad)), engine::FormatError) << bad;
}

}  // namespace
