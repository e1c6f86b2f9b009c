#include "platform/engine/transform.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/engine/world.h"

namespace {

using engine::GameObject;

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
    struct Case {
        glm::vec3 set, read;
    } cases[] = {
        {{0, 135, 0}, {0, 135, 0}},    {{0, -90, 0}, {0, 270, 0}},    {{0, 450, 0}, {0, 90, 0}},
        {{0, 270, 0}, {0, 270, 0}},    {{100, 0, 0}, {80, 180, 180}}, {{-30, 0, 0}, {330, 0, 0}},
        {{30, 200, 10}, {30, 200, 10}}, {{90, 30, 20}, {90, 10, 0}},  {{-90, 30, 20}, {270, 50, 0}},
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
    t->setEulerAngles({0, 90, 90});
    expectNear(t->up(), {0, 0, 1}, 1e-5f, "up of (0,90,90)");
    expectNear(t->right(), {0, 1, 0}, 1e-5f, "right of (0,90,90)");

    // Changing the heading alone, keeping the read-back x and z, turns only the heading.
    t->setEulerAngles({0, 180, 0});
    glm::vec3 e = t->eulerAngles();
    e.y = 90;
    t->setEulerAngles(e);
    expectNear(t->forward(), {1, 0, 0}, 1e-5f, "heading 180 then 90");
}

TEST(TransformTest, DirectionsIgnoreScaleAndVectorsDoNot) {
    engine::World world;
    auto* parent = GameObject::create("p")->transform();
    auto* t = GameObject::create("c")->transform();
    t->setParent(parent);
    parent->setLocalScale({2, 2, 2});
    parent->setPosition({5, 0, 0});
    t->setLocalEulerAngles({0, 90, 0});
    expectNear(t->transformDirection({0, 0, 1}), {1, 0, 0}, 1e-5f, "direction");
    expectNear(t->transformVector({0, 0, 1}), {2, 0, 0}, 1e-5f, "vector");
    expectNear(t->inverseTransformDirection({1, 0, 0}), {0, 0, 1}, 1e-5f, "inverse direction");
    expectNear(t->transformPoint({0, 0, 1}), {7, 0, 0}, 1e-5f, "point");
}

TEST(TransformTest, LookRotationFacesForwardWithUpwardUp) {
    glm::quat q = engine::lookRotation({1, 0, 1});
    expectNear(q * glm::vec3(0, 0, 1), glm::normalize(glm::vec3(1, 0, 1)), 1e-5f, "forward");
    expectNear(q * glm::vec3(0, 1, 0), {0, 1, 0}, 1e-5f, "up");
    expectNear(engine::quatToEuler(q), {0, 45, 0}, 1e-3f, "euler");
    expectNear(engine::lookRotation({0, 1, 0}) * glm::vec3(0, 0, 1), {0, 1, 0}, 1e-5f, "straight up");
    expectNear(engine::lookRotation({0, 0, 0}) * glm::vec3(0, 0, 1), {0, 0, 1}, 0, "zero forward: identity");
}

TEST(TransformTest, InstanceIdsAreUniqueAndNeverReused) {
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
