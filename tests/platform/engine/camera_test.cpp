/*
 * Checks the mapping between world space and screen pixels in both directions, and how the main
 * camera is chosen. The tests share a fixture with a 200 x 100 screen and a 90 degree field of
 * view, so expected pixels can be worked out by hand. Points go to the screen, rays come back from
 * it, and the projection and view matrices must agree with both.
 */
#include "platform/engine/camera.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "platform/engine/application.h"
#include "platform/engine/world.h"

namespace {

class CameraTest : public ::testing::Test {
protected:
    // The world member is already built when this body runs, so the camera's object has a world to
    // be created in.
    CameraTest() {
        engine::Application::setScreenSize(200, 100);
        cam = engine::GameObject::create("cam")->addComponent<engine::Camera>();
        cam->fieldOfView = 90.f;  // tan(fov / 2) = 1
    }
    engine::World world;
    engine::Camera* cam = nullptr;
};

void expectNear(const glm::vec3& got, const glm::vec3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.z, want.z, 1e-3f);
}

TEST_F(CameraTest, WorldToScreenPoint) {
    // At depth 10 the view reaches 10 up and 20 sideways, so the point (10, 5) lands at 100 +
    // 10/20 * 100 = 150 and 50 + 5/10 * 50 = 75.
    expectNear(cam->worldToScreenPoint({0, 0, 10}), {100, 50, 10});
    expectNear(cam->worldToScreenPoint({10, 5, 10}), {150, 75, 10});   // aspect 2 widens x
    expectNear(cam->worldToScreenPoint({-20, -10, 10}), {0, 0, 10});   // lower left corner
    expectNear(cam->worldToScreenPoint({10, 5, -10}), {50, 25, -10});  // behind: mirrored

    cam->transform()->setPosition({1, 2, 3});
    cam->transform()->setRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0)));  // looks along +x
    expectNear(cam->worldToScreenPoint({11, 2, 3}), {100, 50, 10});
    expectNear(cam->worldToScreenPoint({11, 7, 3}), {100, 75, 10});

    // The point lies straight above the camera, at depth 0 and with no sideways offset. A plain
    // division would give 0/0 for x, yet infinity is expected on both axes.
    glm::vec3 inPlane = cam->worldToScreenPoint({1, 5, 3});
    EXPECT_TRUE(std::isinf(inPlane.x) && std::isinf(inPlane.y));
}

TEST_F(CameraTest, MainIsTheFirstEnabledActiveCameraTaggedMainCamera) {
    EXPECT_EQ(engine::Camera::main(), nullptr);  // untagged
    auto* other = engine::GameObject::create("other")->addComponent<engine::Camera>();
    other->gameObject()->setTag("MainCamera");
    // Tagged after the other camera but created before it: the order of tagging does not decide.
    cam->gameObject()->setTag("MainCamera");
    EXPECT_EQ(engine::Camera::main(), cam);
    cam->setEnabled(false);
    EXPECT_EQ(engine::Camera::main(), other);
    other->gameObject()->setActive(false);
    EXPECT_EQ(engine::Camera::main(), nullptr);
}

}  // namespace

namespace {

TEST_F(CameraTest, ScreenRayRoundTripAndMatrices) {
    cam->transform()->setPosition({1, 8, -3});
    cam->transform()->setEulerAngles({40, 20, 0});
    cam->nearClipPlane = 0.5f;
    for (glm::vec3 p : {glm::vec3(100, 50, 0), glm::vec3(13, 91, 0), glm::vec3(200, 0, 0)}) {
        engine::Ray ray = cam->screenPointToRay(p);
        EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-5f);
        // Distance 0 is the ray's origin; points further along must stay on the same pixel.
        for (float d : {0.f, 3.f, 40.f}) {
            glm::vec3 s = cam->worldToScreenPoint(ray.getPoint(d));
            EXPECT_NEAR(s.x, p.x, 1e-2f);
            EXPECT_NEAR(s.y, p.y, 1e-2f);
        }
    }
    // The centre ray starts on the near plane and looks forward.
    engine::Ray centre = cam->screenPointToRay({100, 50, 0});
    expectNear(centre.direction, cam->transform()->forward());
    expectNear(centre.origin, cam->transform()->position() + cam->transform()->forward() * 0.5f);

    // Clip space agrees with the screen mapping: x, y in -1..1 over the screen, near at depth -1.
    glm::vec3 world = centre.getPoint(7) + cam->transform()->right() * 2.f;
    glm::vec4 clip = cam->projectionMatrix() * cam->worldToCameraMatrix() * glm::vec4(world, 1);
    glm::vec3 s = cam->worldToScreenPoint(world);
    // Half the screen is 100 by 50 pixels, so -1..1 maps to 0..200 and 0..100.
    EXPECT_NEAR((clip.x / clip.w + 1) * 100, s.x, 1e-2f);
    EXPECT_NEAR((clip.y / clip.w + 1) * 50, s.y, 1e-2f);
    glm::vec4 nearClip = cam->projectionMatrix() * cam->worldToCameraMatrix() * glm::vec4(centre.origin, 1);
    EXPECT_NEAR(nearClip.z / nearClip.w, -1.f, 1e-4f);
    // In camera space the view runs along -z, although the transform's forward is +z.
    EXPECT_LT((cam->worldToCameraMatrix() * glm::vec4(centre.getPoint(7), 1)).z, 0.f);
}

}  // namespace
