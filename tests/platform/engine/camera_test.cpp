#include "platform/engine/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/application.h"
#include "platform/engine/world.h"

namespace {

class CameraTest : public ::testing::Test {
protected:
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
    expectNear(cam->worldToScreenPoint({0, 0, 10}), {100, 50, 10});
    expectNear(cam->worldToScreenPoint({10, 5, 10}), {150, 75, 10});   // aspect 2 widens x
    expectNear(cam->worldToScreenPoint({-20, -10, 10}), {0, 0, 10});   // lower left corner
    expectNear(cam->worldToScreenPoint({10, 5, -10}), {50, 25, -10});  // behind: mirrored

    cam->transform()->setPosition({1, 2, 3});
    cam->transform()->setRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0)));  // looks along +x
    expectNear(cam->worldToScreenPoint({11, 2, 3}), {100, 50, 10});
    expectNear(cam->worldToScreenPoint({11, 7, 3}), {100, 75, 10});

    glm::vec3 inPlane = cam->worldToScreenPoint({1, 5, 3});
    EXPECT_TRUE(std::isinf(inPlane.x) && std::isinf(inPlane.y));
}

TEST_F(CameraTest, MainIsTheFirstEnabledActiveCameraTaggedMainCamera) {
    EXPECT_EQ(engine::Camera::main(), nullptr);  // untagged
    auto* other = engine::GameObject::create("other")->addComponent<engine::Camera>();
    other->gameObject()->setTag("MainCamera");
    cam->gameObject()->setTag("MainCamera");
    EXPECT_EQ(engine::Camera::main(), cam);
    cam->setEnabled(false);
    EXPECT_EQ(engine::Camera::main(), other);
    other->gameObject()->setActive(false);
    EXPECT_EQ(engine::Camera::main(), nullptr);
}

}  // namespace
