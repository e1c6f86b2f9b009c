/*
 * Checks how a rectangle's size and position follow from its anchors, pivot, size delta and
 * parent. The rect is given relative to its own pivot, and the local position is that pivot seen
 * from the parent's pivot. Setters are applied after parenting, since anchors are fractions of the
 * parent's rectangle. Later tests cover plain parents, resizing through several levels, world
 * corners and reparenting.
 */
#include "platform/engine/rect_transform.h"

#include <functional>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

using engine::GameObject;
using engine::Rect;
using engine::RectTransform;

namespace {

// Gives null for an object with a plain transform, so use it only on objects made with createRect.
RectTransform* rectOf(GameObject* o) { return dynamic_cast<RectTransform*>(o->transform()); }

void expectNear(glm::vec3 got, glm::vec3 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4) << what;
}

// A 200 x 100 parent centred on its pivot, and one child placed by each case.
struct Case {
    const char* name;
    // Applied to a child that is already parented and still has its default size of 100 x 100 and
    // centred anchors and pivot.
    std::function<void(RectTransform&)> place;
    Rect rect;
    glm::vec2 local;  // local position x, y
    glm::vec2 anchored;
};

}  // namespace

TEST(RectTransformTest, GeometryFollowsAnchorsPivotAndSize) {
    using A = RectTransform::Axis;
    const Case cases[] = {
        {"point anchors, centre pivot",
         [](RectTransform& t) {
             t.setSizeDelta({100, 50});
             t.setAnchoredPosition({10, 20});
         },
         {-50, -25, 100, 50},
         {10, 20},
         {10, 20}},
        {"stretched with offsets",
         [](RectTransform& t) {
             // The anchors span the whole parent, so the size is 200 - 20 = 180 by 100 - 20 = 80.
             // Equal margins keep the centre at 0.
             t.setAnchorMin({0, 0});
             t.setAnchorMax({1, 1});
             t.setOffsetMin({10, 10});
             t.setOffsetMax({-10, -10});
         },
         {-90, -40, 180, 80},
         {0, 0},
         {0, 0}},
        {"top-left anchor and pivot",
         [](RectTransform& t) {
             // The anchor is the parent's corner at (-100, 50), and adding (5, -5) gives the local
             // position (-95, 45). With the pivot at the top, the rect runs down from 0 to -20.
             t.setAnchorMin({0, 1});
             t.setAnchorMax({0, 1});
             t.setPivot({0, 1});
             t.setSizeDelta({50, 20});
             t.setAnchoredPosition({5, -5});
         },
         {0, -20, 50, 20},
         {-95, 45},
         {5, -5}},
        {"size along one stretched axis",
         [](RectTransform& t) {
             t.setAnchorMin({0, 0.5f});
             t.setAnchorMax({1, 0.5f});
             // The anchors already span 200 here, so a width of 150 means a size delta of -50.
             // Vertically they meet in one line, and the delta is the height itself.
             t.setSizeWithCurrentAnchors(A::Horizontal, 150);
             t.setSizeWithCurrentAnchors(A::Vertical, 30);
         },
         {-75, -15, 150, 30},
         {0, 0},
         {0, 0}},
        {"pivot moved keeps the anchored position",
         [](RectTransform& t) {
             t.setAnchoredPosition({7, 0});
             // The pivot stays at x = 7 and the rectangle moves around it: it covered -43 to 57
             // and now covers -93 to 7.
             t.setPivot({1, 0});
         },
         {-100, 0, 100, 100},
         {7, 0},
         {7, 0}},
        {"inset from the right edge",
         [](RectTransform& t) { t.setInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 10, 40); },
         {-20, -50, 40, 100},
         {70, 0},
         {-30, 0}},
    };
    for (const auto& c : cases) {
        engine::World world;
        GameObject* parent = GameObject::createRect("parent");
        rectOf(parent)->setSizeDelta({200, 100});
        GameObject* child = GameObject::createRect("child");
        // With false the local values are kept instead of the world pose, so each case starts from
        // the defaults.
        child->transform()->setParent(parent->transform(), false);
        RectTransform& t = *rectOf(child);
        c.place(t);
        EXPECT_EQ(t.rect(), c.rect) << c.name;
        EXPECT_NEAR(t.localPosition().x, c.local.x, 1e-4) << c.name;
        EXPECT_NEAR(t.localPosition().y, c.local.y, 1e-4) << c.name;
        EXPECT_NEAR(t.anchoredPosition().x, c.anchored.x, 1e-4) << c.name;
        EXPECT_NEAR(t.anchoredPosition().y, c.anchored.y, 1e-4) << c.name;
    }
}

TEST(RectTransformTest, UnderAPlainTransformTheSizeDeltaIsTheSize) {
    engine::World world;
    GameObject* plain = GameObject::create("plain");
    GameObject* child = GameObject::createRect("child");
    child->transform()->setParent(plain->transform(), false);
    RectTransform& t = *rectOf(child);
    // A plain parent has no rectangle to stretch over, so even full anchors add nothing to the
    // size: 30 x 40 around a centred pivot starts at (-15, -20).
    t.setAnchorMin({0, 0});
    t.setAnchorMax({1, 1});
    t.setSizeDelta({30, 40});
    t.setAnchoredPosition({3, 4});
    EXPECT_EQ(t.rect(), (Rect{-15, -20, 30, 40}));
    expectNear(t.localPosition(), {3, 4, 0}, "position");
    EXPECT_EQ(plain->transform()->childCount(), 1u);
    // Taking a rectangle as child must not turn the plain parent into one.
    EXPECT_EQ(dynamic_cast<RectTransform*>(plain->transform()), nullptr);
}

TEST(RectTransformTest, ResizingAParentKeepsTheChildrenAnchored) {
    engine::World world;
    GameObject* parent = GameObject::createRect("parent");
    rectOf(parent)->setSizeDelta({200, 100});
    GameObject* stretched = GameObject::createRect("stretched");
    stretched->transform()->setParent(parent->transform(), false);
    rectOf(stretched)->setAnchorMin({0, 0});
    rectOf(stretched)->setAnchorMax({1, 1});
    // A zero size delta with full anchors makes this rectangle equal to its parent's.
    rectOf(stretched)->setSizeDelta({0, 0});
    GameObject* corner = GameObject::createRect("corner");
    corner->transform()->setParent(stretched->transform(), false);
    rectOf(corner)->setAnchorMin({1, 1});
    rectOf(corner)->setAnchorMax({1, 1});
    rectOf(corner)->setAnchoredPosition({-5, -5});

    // Only the outermost rectangle is changed; the new size has to pass through the stretched one
    // to reach the corner.
    rectOf(parent)->setSizeDelta({400, 300});
    EXPECT_EQ(rectOf(stretched)->rect(), (Rect{-200, -150, 400, 300}));
    EXPECT_EQ(rectOf(corner)->anchoredPosition(), glm::vec2(-5, -5));
    // Half of 400 x 300 is (200, 150), and the anchored offset of (-5, -5) gives (195, 145).
    expectNear(corner->transform()->position(), {195, 145, 0}, "corner follows the top-right");
}

TEST(RectTransformTest, WorldCornersUnderAScaledRotatedParent) {
    engine::World world;
    GameObject* parent = GameObject::createRect("parent");
    parent->transform()->setPosition({100, 100, 0});
    parent->transform()->setLocalScale({2, 2, 2});
    parent->transform()->setLocalRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0, 0, 1)));
    GameObject* child = GameObject::createRect("child");
    child->transform()->setParent(parent->transform(), false);
    rectOf(child)->setSizeDelta({10, 20});
    rectOf(child)->setAnchoredPosition({5, 0});
    auto c = rectOf(child)->worldCorners();
    // The labels refer to the child's own frame. Its bottom-left (0, -10) is scaled to (0, -20),
    // turned to (20, 0) and moved to (120, 100), so on the world axes it is no longer at the lower
    // left.
    expectNear(c[0], {120, 100, 0}, "bottom-left");
    expectNear(c[1], {80, 100, 0}, "top-left");
    expectNear(c[2], {80, 120, 0}, "top-right");
    expectNear(c[3], {120, 120, 0}, "bottom-right");
}

TEST(RectTransformTest, ReparentingKeepsLocalValuesOrTheWorldPose) {
    engine::World world;
    GameObject* a = GameObject::createRect("a");
    rectOf(a)->setSizeDelta({100, 100});
    GameObject* b = GameObject::createRect("b");
    rectOf(b)->setSizeDelta({300, 300});
    b->transform()->setPosition({50, 0, 0});
    GameObject* child = GameObject::createRect("child");
    child->transform()->setParent(a->transform(), false);
    rectOf(child)->setAnchorMin({0, 0});
    rectOf(child)->setAnchorMax({0, 0});
    rectOf(child)->setAnchoredPosition({10, 10});

    child->transform()->setParent(b->transform(), false);
    // The same offset now counts from b's lower left corner, at (50 - 150, -150) = (-100, -150),
    // which puts the child at (-90, -140).
    EXPECT_EQ(rectOf(child)->anchoredPosition(), glm::vec2(10, 10));
    // With true the world position stays and the anchored position has to change to make up for
    // the new parent.
    child->transform()->setParent(a->transform(), true);
    expectNear(child->transform()->position(), {-90, -140, 0}, "world pose kept");
}
