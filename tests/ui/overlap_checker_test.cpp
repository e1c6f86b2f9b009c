/*
 * Handles are placed on a canvas, started, dragged and destroyed, and the checker's answer is read
 * back as a state and an image colour. A new handle goes through one world step before it is
 * examined; a later move sets the transform first and then calls OnDrag. The registry behind
 * OverlapManager is a singleton shared by the tests, so the fixture empties it after each one.
 * Otherwise rectangles from one test could count as overlaps in the next.
 */
#include "ui/overlap_checker.h"

#include <gtest/gtest.h>

#include "../platform/ui/ui_fixture.h"
#include "platform/engine/log.h"

using engine::Color;
using engine::GameObject;
using UI::Component::OverlapChecker;
using UI::Component::OverlapManager;
using State = OverlapChecker::EState;

namespace {

// Neither the red nor the pure white that a checker paints, so an image that was never recoloured
// can be recognised.
const Color kAuthored{0.2f, 0.4f, 0.6f, 1};

class OverlapCheckerTest : public ui_test::CanvasFixture {
protected:
    ~OverlapCheckerTest() override { OverlapManager::instance()->ClearRectList(); }

    // A 100 x 50 handle whose box starts at screen x = left, y = 100; started at once.
    OverlapChecker* handle(const char* name, float left) {
        // The element is placed by its centre: left = 50 gives centre x = 100 and a box from 50 to
        // 150, and 125 - 25 puts its lower edge at 100.
        GameObject* o = element(name, left + 50, 125, 100, 50);
        o->getComponent<engine::ui::Image>()->setColor(kAuthored);
        auto* c = o->addComponent<OverlapChecker>();
        world.step(0.02);
        return c;
    }
    void moveTo(OverlapChecker* c, float left) {
        c->transform()->setPosition({left + 50, 125, 0});
        c->OnDrag(nullptr);
    }
    static Color colorOf(OverlapChecker* c) { return c->gameObject()->getComponent<engine::ui::Image>()->color(); }
};

// Four fifths of each side remain, 100 to 80 and 50 to 40, with the lower left corner kept, so the
// shrink comes off the right and the top.
TEST_F(OverlapCheckerTest, TheRectangleIsTheLowerLeftPartOfTheBox) {
    OverlapChecker* a = handle("a", 50);
    EXPECT_FLOAT_EQ(a->Rect.x, 50);
    EXPECT_FLOAT_EQ(a->Rect.y, 100);
    EXPECT_FLOAT_EQ(a->Rect.width, 80);
    EXPECT_FLOAT_EQ(a->Rect.height, 40);
}

TEST_F(OverlapCheckerTest, BoxesOverlappingByLessThanTheShrinkOrSharingAnEdgeAreFree) {
    // The rectangle of a covers x 50 to 130 and that of b starts at 140, while the full boxes
    // share 140 to 150.
    OverlapChecker* a = handle("a", 50);
    OverlapChecker* b = handle("b", 140);  // 90 % of the width to the right: boxes overlap
    OverlapChecker* c = handle("c", 1000);
    OverlapChecker* d = handle("d", 1080);  // shrunk rectangles share x = 1080
    for (OverlapChecker* x : {a, b, c, d}) {
        EXPECT_EQ(x->EStateCurrent, State::White) << x->name();
        EXPECT_EQ(colorOf(x), kAuthored) << x->name();  // no change of state: authored colour kept
    }
}

TEST_F(OverlapCheckerTest, OnlyTheUpdatedCheckerRecoloursAndFreeMeansPureWhite) {
    OverlapChecker* a = handle("a", 50);
    OverlapChecker* b = handle("b", 100);  // starts overlapping a
    EXPECT_EQ(b->EStateCurrent, State::Red);
    EXPECT_EQ(colorOf(b), Color(1, 0, 0, 1));
    // The overlap is mutual, but a was not updated and keeps its state.
    EXPECT_EQ(a->EStateCurrent, State::White);

    moveTo(b, 400);
    EXPECT_EQ(b->EStateCurrent, State::White);
    EXPECT_EQ(colorOf(b), Color(1, 1, 1, 1));

    // a now covers 420 to 500 and b 400 to 480.
    moveTo(a, 420);  // a dragged onto b
    EXPECT_EQ(a->EStateCurrent, State::Red);
    EXPECT_EQ(b->EStateCurrent, State::White);
    EXPECT_EQ(colorOf(b), Color(1, 1, 1, 1));
}

TEST_F(OverlapCheckerTest, ADestroyedCheckerLeavesTheRegistry) {
    OverlapChecker* a = handle("a", 50);
    world.destroyNow(a->gameObject());
    EXPECT_TRUE(OverlapManager::instance()->checkers().empty());
    // A rectangle left behind by a, 50 to 130, would turn b red here, as b starts at 60.
    OverlapChecker* b = handle("b", 60);  // where a was
    EXPECT_EQ(b->EStateCurrent, State::White);
}

TEST_F(OverlapCheckerTest, ErrorsForAPlainTransformAndASecondRegistration) {
    engine::Log::Capture log;
    // An object from create has no rect transform. The checker logs that but is registered all the
    // same, so adding it by hand is the second registration and the count stays 1.
    GameObject* plain = GameObject::create("plain");
    auto* c = plain->addComponent<OverlapChecker>();
    world.step(0.02);
    EXPECT_EQ(c->EStateCurrent, State::White);
    OverlapManager::instance()->AddToRectList(c);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"this is not a recttransform", "rect add logic error"}));
    EXPECT_EQ(OverlapManager::instance()->checkers().size(), 1u);
}

}  // namespace
