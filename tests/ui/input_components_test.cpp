/*
 * Drives the input components by calling their pointer handlers directly with hand-made events,
 * then checks what they report or raise. The fixture gives each test its own world and one widget
 * to hold the component under test. Per-frame work shows up after world.step, so the order of
 * events and steps within a test is part of what it checks.
 */
#include "ui/input_components.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/application.h"
#include "platform/engine/world.h"

using namespace UI::Component;

namespace {

// Sets id, position and delta alone. A call without a delta sends zero even when the position has
// moved, which lets a test tell the two sources of movement apart.
engine::ui::PointerEventPtr ev(int id, glm::vec2 pos, glm::vec2 delta = {0, 0}) {
    auto e = std::make_shared<engine::ui::PointerEventData>();
    e->pointerId = id;
    e->position = pos;
    e->delta = delta;
    return e;
}

class InputComponentsTest : public ::testing::Test {
protected:
    engine::World world;
    engine::GameObject* o = engine::GameObject::createRect("widget");
};

}  // namespace

TEST_F(InputComponentsTest, DragDeltaFollowsTheFirstPointerPerFrame) {
    auto* d = o->addComponent<DragDeltaChecker>();
    d->OnDrag(ev(0, {105, 0}, {5, 0}));
    world.step(0.02);
    EXPECT_EQ(d->delta(), glm::vec2(5, 0));
    world.step(0.02);
    EXPECT_EQ(d->delta(), glm::vec2(0, 0));
    d->OnDrag(ev(1, {500, 500}, {50, 50}));  // a second finger
    // This event's delta is zero, so the expected (3, 1) has to come from positions: 108 - 105 and
    // 1 - 0.
    d->OnDrag(ev(0, {108, 1}));
    world.step(0.02);
    EXPECT_EQ(d->delta(), glm::vec2(3, 1));
    d->OnDrag(ev(0, {110, 1}));
    d->OnDrag(ev(1, {600, 600}, {100, 100}));  // the second finger later in the frame
    world.step(0.02);
    EXPECT_EQ(d->delta(), glm::vec2(2, 0));
    d->OnPointerUp(ev(1, {500, 500}));
    EXPECT_FALSE(d->hasPointer());
    EXPECT_EQ(d->delta(), glm::vec2(0, 0));
}

TEST_F(InputComponentsTest, AStoppedCheckerIgnoresDragsUntilReleased) {
    auto* d = o->addComponent<StoppableDragDeltaChecker>();
    d->OnDrag(ev(0, {10, 0}, {10, 0}));
    world.step(0.02);
    d->stopDrag(true);
    EXPECT_EQ(d->delta(), glm::vec2(0, 0));
    d->OnDrag(ev(0, {20, 0}, {10, 0}));
    world.step(0.02);
    EXPECT_FALSE(d->hasPointer());
    d->stopDrag(false);
    // The result is the movement of this event alone; measured from 10, the last position before
    // the stop, it would be 14.
    d->OnDrag(ev(0, {24, 0}, {4, 0}));
    world.step(0.02);
    EXPECT_EQ(d->delta(), glm::vec2(4, 0));
}

TEST_F(InputComponentsTest, ADraggedFollowerReturnsWhenDisabled) {
    o->transform()->setPosition({10, 20, 0});
    auto* f = o->addComponent<DragFollower>();
    f->OnBeginDrag(ev(0, {0, 0}));
    f->OnDrag(ev(0, {0, 0}, {30, -5}));
    EXPECT_EQ(o->transform()->position(), glm::vec3(40, 15, 0));
    // Disabling in mid-drag ends the drag and restores the position from before it, (10, 20),
    // undoing the move by (30, -5).
    f->setEnabled(false);
    EXPECT_FALSE(f->isDragging);
    EXPECT_EQ(o->transform()->position(), glm::vec3(10, 20, 0));
}

TEST_F(InputComponentsTest, PressHoldRaisesDownHoldsAndOneUp) {
    auto* b = o->addComponent<PressHoldButton>();
    std::vector<std::string> seen;
    b->setDownEvent([&] { seen.push_back("down"); });
    b->setHoldEvent([&] { seen.push_back("hold"); });
    b->setUpEvent([&] { seen.push_back("up"); });
    // A null callback does not clear the one set before: the release below still raises "up".
    b->setUpEvent(nullptr);
    b->OnPointerDown(ev(0, {}));
    b->OnPointerDown(ev(0, {}));
    for (int i = 0; i < 3; ++i) world.step(0.02);
    // Leaving the button already releases it, so the pointer-up that follows must add no second
    // "up".
    b->OnPointerExit(ev(0, {}));
    b->OnPointerUp(ev(0, {}));
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "hold", "hold", "hold", "up"}));
    b->setIsDown(true);
    b->setIsDown(true);
    EXPECT_EQ(seen.back(), "down");
    EXPECT_EQ(seen.size(), 6u);
    b->setEnabled(false);  // disabling releases it
    EXPECT_EQ(seen.back(), "up");
    EXPECT_FALSE(b->isDown());
}

TEST_F(InputComponentsTest, RotateCheckerTiltsByScreenPosition) {
    engine::Application::setScreenSize(1280, 720);
    engine::GameObject* canvasObject = engine::GameObject::createRect("canvas");
    auto* r = o->addComponent<RotateChecker>();
    r->_canvas = canvasObject->addComponent<engine::ui::Canvas>();
    r->SetLeftRight(30);
    r->SetLeftDown(20);
    struct Case {
        glm::vec2 at;
        float yaw, pitch;
    };
    // Angles grow with the distance from the screen centre and read back within 0 to 360: x = 0
    // gives a yaw of -30, read as 330, and y = 720 a pitch of -20, read as 340.
    for (Case c : {Case{{1280, 360}, 30, 0}, Case{{640, 360}, 0, 0}, Case{{0, 720}, 330, 340}}) {
        o->transform()->setPosition({c.at, 0});
        world.step(0.02);
        EXPECT_NEAR(o->transform()->eulerAngles().y, c.yaw, 0.01) << c.at.x;
        EXPECT_NEAR(o->transform()->eulerAngles().x, c.pitch, 0.01) << c.at.y;
    }
    // A zero width leaves no ratio to work out, so the yaw of 5 set by hand must survive the step.
    engine::Application::setScreenSize(0, 720);
    o->transform()->setEulerAngles({0, 5, 0});
    world.step(0.02);
    EXPECT_NEAR(o->transform()->eulerAngles().y, 5, 0.01);
    engine::Application::setScreenSize(1280, 720);
}

TEST_F(InputComponentsTest, TimerButtonRunsActionsOnTheGameClockWhilePressed) {
    auto* b = o->addComponent<TimerButton>();
    std::vector<std::string> runs;
    b->onPress(0.5f, [&] { runs.push_back("a"); });
    b->onPress(0.f, [&] { runs.push_back("b"); });
    b->onPress(0.01f, [&] { runs.push_back("c"); });  // below the frame time
    world.step(0.1);
    EXPECT_TRUE(runs.empty());
    b->OnPointerEnter(ev(0, {}));
    b->OnPointerDown(ev(0, {}));
    world.step(0.1);  // both timed entries due at once
    // The zero-interval entry runs ahead of the timed ones, which keep the order they were added
    // in although "c" has the shorter interval.
    EXPECT_EQ(runs, (std::vector<std::string>{"b", "a", "c"}));
    runs.clear();
    for (int i = 0; i < 5; ++i) world.step(0.1);  // t = 0.3 .. 0.7 after the press
    int a = 0, b_ = 0, c = 0;
    for (auto& r : runs) (r == "a" ? a : r == "b" ? b_ : c)++;
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b_, 5);
    EXPECT_EQ(c, 5);  // once per frame while catching up
    runs.clear();
    b->OnPointerUp(ev(0, {}));
    world.step(0.1);
    EXPECT_TRUE(runs.empty());
}

TEST_F(InputComponentsTest, TimerButtonActionsOfOneIntervalKeepTheirOrder) {
    auto* b = o->addComponent<TimerButton>();
    std::string runs;
    b->onPress(0.25f, [&] { runs += "x"; });
    b->onPress(0.25f, [&] { runs += "y"; });
    b->OnPointerEnter(ev(0, {}));
    b->OnPointerDown(ev(0, {}));
    for (int i = 0; i < 10; ++i) world.step(0.1);
    // Restarting the wait at each run would fit four runs into ten frames (1, 4, 7, 10). Five
    // pairs show that a late frame does not push back the later runs.
    EXPECT_EQ(runs, "xyxyxyxyxy");
}
