/*
 * Checks how screen points and deltas become world values of the UI root, and how the scale factor
 * behind that is worked out. The static functions go through a shared instance, which a component
 * on a live root provides; once that root is destroyed, the conversions log and return their
 * input, and the factor reads 1. The factor comes from the CanvasScaler on the same object and is
 * computed during the world's step, so the screen size and the scaler must be set before it.
 */
#include "ui/ui_coordinate_convertor.h"

#include <limits>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"

using engine::Application;
using engine::GameObject;
using UI::UICoordinateConvertor;

namespace {

void expectNear(glm::vec3 got, glm::vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4);
    EXPECT_NEAR(got.y, want.y, 1e-4);
    EXPECT_NEAR(got.z, want.z, 1e-4);
}

}  // namespace

TEST(UICoordinateConvertorTest, ScaleFactorFollowsTheMatchRule) {
    struct Case {
        int sw, sh, rw, rh, mode;
        float weight, factor;
        bool logged;
    };
    // A screen of 2160x1080 against 1280x720 has the ratios 1.6875 and 1.5. Mode 0 blends them by
    // weight on a logarithmic scale, so 0.5 gives the square root of their product, 1.591. Mode 1
    // takes the smaller and mode 2 the larger. Mode 3 gives 1 without a log line, while a zero in
    // the screen or reference size gives 1 and one line.
    const Case cases[] = {
        {1280, 720, 1280, 720, 0, 0.3f, 1, false},  {1280, 720, 1280, 720, 1, 0, 1, false},
        {1280, 720, 1280, 720, 2, 0, 1, false},     {1920, 1080, 1280, 720, 0, 0, 1.5f, false},
        {1920, 1080, 1280, 720, 0, 1, 1.5f, false}, {1920, 1080, 1280, 720, 1, 0, 1.5f, false},
        {1920, 1080, 1280, 720, 2, 0, 1.5f, false}, {2160, 1080, 1280, 720, 0, 0.5f, 1.5910f, false},
        {2160, 1080, 1280, 720, 1, 0, 1.5f, false}, {2160, 1080, 1280, 720, 2, 0, 1.6875f, false},
        {2160, 1080, 1280, 720, 3, 0, 1, false},    {0, 1080, 1280, 720, 0, 0.5f, 1, true},
        {2160, 1080, 1280, 0, 1, 0, 1, true},       {2160, 1080, 0, 720, 2, 0, 1, true},
    };
    for (const auto& c : cases) {
        engine::World world;
        engine::Log::Capture log;
        Application::setScreenSize(c.sw, c.sh);
        GameObject* root = GameObject::createRect("UIRoot");
        auto* scaler = root->addComponent<engine::ui::CanvasScaler>();
        scaler->referenceResolution = {float(c.rw), float(c.rh)};
        scaler->screenMatchMode = c.mode;
        scaler->matchWidthOrHeight = c.weight;
        auto* conv = root->addComponent<UICoordinateConvertor>();
        world.step(0.1);  // computed before the first frame
        std::string what = std::to_string(c.sw) + "x" + std::to_string(c.sh) + " ref " + std::to_string(c.rw) + "x" +
                           std::to_string(c.rh) + " mode " + std::to_string(c.mode);
        EXPECT_NEAR(conv->scaleFactor, c.factor, 1e-3) << what;
        EXPECT_NEAR(UICoordinateConvertor::getScaleFactor(), c.factor, 1e-3) << what;
        EXPECT_EQ(log.lines().size(), c.logged ? 1u : 0u) << what;
    }
}

TEST(UICoordinateConvertorTest, ScreenPointsAndDeltasBecomeCanvasWorldValues) {
    engine::World world;
    Application::setScreenSize(1280, 720);
    GameObject* root = GameObject::createRect("UIRoot");
    root->transform()->setPosition({5, 6, 7});
    auto* conv = root->addComponent<UICoordinateConvertor>();
    // The world is not stepped in this test, so no computation replaces this factor.
    conv->scaleFactor = 2;
    expectNear(UICoordinateConvertor::toUIWorld({640, 360}), {5, 6, 7});
    // The screen centre lands on the root's position. This point lies 100 to the right of it,
    // which the factor 2 halves to 50, and the root's x of 5 makes 55.
    expectNear(UICoordinateConvertor::toUIWorld({740, 360}), {55, 6, 7});
    expectNear(UICoordinateConvertor::toUIWorldDelta({100, 0}), {50, 0, 0});

    // Rotation and scale apply to deltas; translation does not.
    root->transform()->setLocalRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0, 0, 1)));
    root->transform()->setLocalScale({3, 3, 3});
    // The delta becomes 50 by the factor and 150 by the root's scale, and the quarter turn moves
    // it from x to y.
    expectNear(UICoordinateConvertor::toUIWorldDelta({100, 0}), {0, 150, 0});
    expectNear(UICoordinateConvertor::toUIWorld({740, 360}), {5, 156, 7});

    engine::destroyNow(root);
    EXPECT_EQ(UICoordinateConvertor::instance.get(), nullptr);
    engine::Log::Capture log;
    // The pause count is static and may not start at 0, so the test compares it with its earlier
    // value.
    const int pauses = Application::debugPauses();
    expectNear(UICoordinateConvertor::toUIWorld({12, 34}), {12, 34, 0});
    EXPECT_EQ(log.texts(), std::vector<std::string>{"请配置UICoordinateConvertor"});
    EXPECT_EQ(Application::debugPauses(), pauses + 1);
    expectNear(UICoordinateConvertor::toUIWorldDelta({1, 2}), {1, 2, 0});
    EXPECT_EQ(log.count("请配置UICoordinateConvertor"), 2u);
    EXPECT_EQ(UICoordinateConvertor::getScaleFactor(), 1.f);
}

TEST(UICoordinateConvertorTest, TheFactorFollowsANewScreenSize) {
    engine::World world;
    Application::setScreenSize(1920, 1080);
    GameObject* root = GameObject::createRect("UIRoot");
    root->addComponent<engine::ui::Canvas>();
    auto* scaler = root->addComponent<engine::ui::CanvasScaler>();
    scaler->referenceResolution = {1280, 720};
    scaler->screenMatchMode = 0;
    scaler->matchWidthOrHeight = 0.5f;
    scaler->uiScaleMode = engine::ui::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    root->addComponent<UICoordinateConvertor>();
    world.step(0.1);
    EXPECT_NEAR(UICoordinateConvertor::getScaleFactor(), 1.5f, 1e-4);
    expectNear(UICoordinateConvertor::toUIWorld({0, 0}), {0, 0, 0});

    Application::setScreenSize(1280, 720);
    world.step(0.1);  // the canvas lays its root out for the new size
    expectNear(UICoordinateConvertor::toUIWorld({0, 0}), {0, 0, 0});
    // The delta depends on both the factor and the root's scale, so it comes out right when both
    // follow the new size.
    expectNear(UICoordinateConvertor::toUIWorldDelta({100, 0}), {100, 0, 0});
    EXPECT_NEAR(UICoordinateConvertor::getScaleFactor(), 1.f, 1e-4);
}

TEST(UICoordinateConvertorTest, AScalerThatIsNoNumberKeepsTheLastFactor) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        glm::vec2 ref;
        float weight;
        const char* line;
    };
    // Finite input can still spoil the result. The height ratio is below the width ratio, so a
    // weight of 1e30 drives the exponent far below zero and the factor to 0, and -1e30 drives it
    // to infinity.
    const Case cases[] = {
        {{nan, 720}, 0.5f, "weight or reference size is not finite, keeps scale factor 1.59"},
        {{1280, inf}, 0.5f, "weight or reference size is not finite, keeps scale factor 1.59"},
        {{1280, 720}, nan, "weight or reference size is not finite, keeps scale factor 1.59"},
        {{1280, 720}, -inf, "weight or reference size is not finite, keeps scale factor 1.59"},
        {{1280, 720}, 1e30f, "scale factor 0 refused, keeps 1.59"},
        {{1280, 720}, -1e30f, "scale factor Infinity refused, keeps 1.59"},
    };
    for (const Case& c : cases) {
        engine::World world;
        Application::setScreenSize(2160, 1080);
        GameObject* root = GameObject::createRect("UIRoot");
        auto* scaler = root->addComponent<engine::ui::CanvasScaler>();
        scaler->referenceResolution = {1280, 720};
        scaler->matchWidthOrHeight = 0.5f;
        auto* conv = root->addComponent<UICoordinateConvertor>();
        world.step(0.1);
        ASSERT_NEAR(conv->scaleFactor, 1.591f, 1e-3);
        // Capturing starts after the first computation, so the one line expected below comes from
        // the direct call to calcScaleFactor.
        engine::Log::Capture log;
        scaler->referenceResolution = c.ref;
        scaler->matchWidthOrHeight = c.weight;
        conv->calcScaleFactor();
        EXPECT_NEAR(conv->scaleFactor, 1.591f, 1e-3) << c.line;
        EXPECT_EQ(log.lines().size(), 1u) << c.line;
        EXPECT_EQ(log.count(c.line), 1u) << c.line;
    }
}
