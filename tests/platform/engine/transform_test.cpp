/*
 * Checks Transform against known angles and vectors, and against a world pose worked out
 * independently. The early tests fix the conventions: forward is +z, up is +y, and Euler angles
 * turn about z, then x, then y. The last test changes a small hierarchy step by step, and after
 * each change expectPose compares what the transforms report with a matrix rebuilt from the local
 * values by chain. Each test makes its World before any object, since GameObject::create takes no
 * world.
 */
#include "platform/engine/transform.h"

#include <functional>
#include <set>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "platform/engine/rect_transform.h"
#include "platform/engine/world.h"

namespace {

using engine::GameObject;

// An eps of 0 asks for an exact match, which the zero-forward case of lookRotation relies on.
void expectNear(const glm::vec3& got, const glm::vec3& want, float eps, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, eps) << what;
    EXPECT_NEAR(got.y, want.y, eps) << what;
    EXPECT_NEAR(got.z, want.z, eps) << what;
}

std::string text(const glm::vec3& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

TEST(TransformTest, EulerAnglesReadBackInRange) {
    engine::World world;
    auto* t = GameObject::create("o")->transform();
    // Angles read back in 0 to 360: -90 gives 270 and 450 gives 90. An x past the pole folds over,
    // so 100 about x reads as (80, 180, 180), the same orientation. At x = 90 the y and z turns
    // share one axis, so z reads 0 and y takes both: 30 - 20 = 10, and 30 + 20 = 50 at x = -90.
    struct Case {
        glm::vec3 set, read;
    } cases[] = {
        {{0, 135, 0}, {0, 135, 0}},     {{0, -90, 0}, {0, 270, 0}},    {{0, 450, 0}, {0, 90, 0}},
        {{0, 270, 0}, {0, 270, 0}},     {{100, 0, 0}, {80, 180, 180}}, {{-30, 0, 0}, {330, 0, 0}},
        {{30, 200, 10}, {30, 200, 10}}, {{90, 30, 20}, {90, 10, 0}},   {{-90, 30, 20}, {270, 50, 0}},
        {{0, 180, 0}, {0, 180, 0}},
    };
    for (const auto& c : cases) {
        t->setLocalEulerAngles(c.set);
        expectNear(t->localEulerAngles(), c.read, 1e-3f, "set " + text(c.set) + " read " + text(t->localEulerAngles()));
        t->setEulerAngles(c.set);
        expectNear(t->eulerAngles(), c.read, 1e-3f, "world " + text(c.set));
    }
}

TEST(TransformTest, EulerOrderTurnsAxesAsZThenXThenY) {
    engine::World world;
    auto* t = GameObject::create("o")->transform();
    t->setEulerAngles({0, 90, 0});
    expectNear(t->forward(), {1, 0, 0}, 1e-5f, "heading 90");
    // The z turn comes first and takes up (+y) to -x, then the y turn takes -x to +z. In the other
    // order up would end at -x.
    t->setEulerAngles({0, 90, 90});
    expectNear(t->up(), {0, 0, 1}, 1e-5f, "up of (0,90,90)");
    expectNear(t->right(), {0, 1, 0}, 1e-5f, "right of (0,90,90)");

    // Changing the heading alone, keeping the read-back x and z, turns only the heading.
    t->setEulerAngles({0, 180, 0});
    // The half turn must read back as (0, 180, 0). The equal orientation (180, 0, 180) would make
    // the new heading point to -x instead.
    glm::vec3 e = t->eulerAngles();
    e.y = 90;
    t->setEulerAngles(e);
    expectNear(t->forward(), {1, 0, 0}, 1e-5f, "heading 180 then 90");
}

TEST(TransformTest, DirectionsIgnoreScaleAndVectorsDoNot) {
    engine::World world;
    auto* parent = GameObject::create("p")->transform();
    auto* t = GameObject::create("c")->transform();
    // Both objects are still at the origin and unscaled here, so the child's local values stay at
    // their defaults whichever pose setParent keeps.
    t->setParent(parent);
    parent->setLocalScale({2, 2, 2});
    parent->setPosition({5, 0, 0});
    t->setLocalEulerAngles({0, 90, 0});
    expectNear(t->transformDirection({0, 0, 1}), {1, 0, 0}, 1e-5f, "direction");
    expectNear(t->transformVector({0, 0, 1}), {2, 0, 0}, 1e-5f, "vector");
    expectNear(t->inverseTransformDirection({1, 0, 0}), {0, 0, 1}, 1e-5f, "inverse direction");
    // The child turns +z to +x, the parent doubles it and then moves it by 5: 2 + 5 = 7.
    expectNear(t->transformPoint({0, 0, 1}), {7, 0, 0}, 1e-5f, "point");
}

TEST(TransformTest, LookRotationFacesForwardWithUpwardUp) {
    glm::quat q = engine::lookRotation({1, 0, 1});
    expectNear(q * glm::vec3(0, 0, 1), glm::normalize(glm::vec3(1, 0, 1)), 1e-5f, "forward");
    expectNear(q * glm::vec3(0, 1, 0), {0, 1, 0}, 1e-5f, "up");
    expectNear(engine::quatToEuler(q), {0, 45, 0}, 1e-3f, "euler");
    // Forward is parallel to the usual up here, so a sideways axis cannot come from their cross
    // product; the result must still face straight up.
    expectNear(engine::lookRotation({0, 1, 0}) * glm::vec3(0, 0, 1), {0, 1, 0}, 1e-5f, "straight up");
    expectNear(engine::lookRotation({0, 0, 0}) * glm::vec3(0, 0, 1), {0, 0, 1}, 0, "zero forward: identity");
}

TEST(TransformTest, InstanceIdsAreUniqueAndNeverReused) {
    // The set outlives both worlds and every destroyed object, so an id handed out a second time
    // makes insert report false.
    std::set<int64_t> seen;
    for (int round = 0; round < 2; ++round) {
        engine::World world;
        for (int i = 0; i < 3; ++i) {
            auto* o = GameObject::create("o");
            EXPECT_TRUE(seen.insert(o->instanceId()).second);
            EXPECT_TRUE(seen.insert(o->transform()->instanceId()).second);
            engine::destroyNow(o);
        }
    }
}

}  // namespace

namespace {

// The world matrix built afresh from the local values up the chain.
glm::mat4 chain(const engine::Transform* t) {
    glm::mat4 m(1);
    for (; t; t = t->parent()) {
        glm::mat4 local = glm::translate(glm::mat4(1), t->localPosition()) * glm::mat4_cast(t->localRotation());
        // Each local matrix moves, turns and scales, read from left to right, and goes in front of
        // what was gathered so far, so the root ends up leftmost.
        m = glm::scale(local, t->localScale()) * m;
    }
    return m;
}

void expectPose(const engine::Transform* t, const std::string& what) {
    const glm::mat4 want = chain(t);
    expectNear(t->position(), glm::vec3(want[3]), 1e-4f, what + ": position");
    expectNear(t->transformPoint({1, 2, 3}), glm::vec3(want * glm::vec4(1, 2, 3, 1)), 1e-4f, what + ": point");
    expectNear(t->inverseTransformPoint({1, 2, 3}), glm::vec3(glm::inverse(want) * glm::vec4(1, 2, 3, 1)), 1e-3f,
               what + ": inverse point");
    // glm takes w first, so this is the identity. The turn is gathered from rotations alone
    // because uneven scales up the chain would skew a direction taken from the matrix.
    glm::quat turn(1, 0, 0, 0);
    for (const engine::Transform* p = t; p; p = p->parent()) turn = p->localRotation() * turn;
    expectNear(t->forward(), turn * glm::vec3(0, 0, 1), 1e-4f, what + ": forward");
}

}  // namespace

TEST(TransformTest, WorldPoseFollowsEveryChangeUpTheChain) {
    engine::World world;
    auto* top = GameObject::create("top")->transform();
    auto* mid = GameObject::create("mid")->transform();
    auto* leaf = GameObject::create("leaf")->transform();
    auto* other = GameObject::createRect("other")->transform();
    mid->setParent(top, false);
    leaf->setParent(mid, false);
    leaf->setLocalPosition({1, 0, 0});
    expectPose(leaf, "start");
    // The steps build on one another: each runs on the hierarchy the earlier ones left behind, so
    // their order is part of the test.
    struct Step {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"top moves",
         [&] {
             top->setPosition({5, 0, 0});
         }},
        {"mid turns",
         [&] {
             mid->setLocalEulerAngles({0, 90, 0});
         }},
        {"top scales",
         [&] {
             // An uneven scale above a turned object makes the chain shear, which the later world
             // position and rotation setters have to cope with.
             top->setLocalScale({2, 1, 3});
         }},
        {"leaf's world position set",
         [&] {
             leaf->setPosition({0, 1, 0});
         }},
        {"leaf's world rotation set",
         [&] {
             leaf->setEulerAngles({10, 20, 30});
         }},
        {"mid turns again",
         [&] {
             mid->setRotation(engine::eulerToQuat({0, 0, 45}));
         }},
        {"mid moves under a rect, pose kept", [&] { mid->setParent(other, true); }},
        {"the rect moves",
         [&] {
             other->setLocalPosition({0, 0, 7});
         }},
        {"the rect's anchored position",
         [&] {
             // The cast is valid because this object was made with createRect. This moves the
             // parent by a different route than setLocalPosition, and the children must follow
             // here too.
             static_cast<engine::RectTransform*>(other)->setAnchoredPosition({3, 4});
         }},
        {"leaf to the root, local kept", [&] { leaf->setParent(nullptr, false); }},
        {"leaf under top again", [&] { leaf->setParent(top, false); }},
    };
    for (auto& s : steps) {
        // Reading before the change makes the transforms work out their pose, so a result kept
        // from then and not renewed shows up as a mismatch afterwards.
        expectPose(leaf, std::string(s.what) + " (read before)");
        s.change();
        expectPose(leaf, s.what);
        expectPose(mid, s.what);
    }
}
