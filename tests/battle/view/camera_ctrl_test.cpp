/*
 * Drives the camera controller in a small engine world whose screen size, field of view and box
 * positions let every ray be worked out by hand. The fixture puts one controller next to a camera
 * at the origin, and the tests place boxes in front of it and ask what lies under the pointer. The
 * drag tests first hand the controller a node and borders through Focus, then move the pointer and
 * step the world, because the movement happens during a step. Instance is shared state: the newest
 * controller takes it over.
 */
#include "battle/view/camera_ctrl.h"

#include <gtest/gtest.h>

#include "foundation/tdebug.h"
#include "platform/engine/application.h"
#include "platform/engine/collider.h"
#include "platform/engine/input.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"

namespace {

using engine::GameObject;
using engine::LayerMask;
using GameSceneView::CameraCtrl;

struct Marker : engine::Component {};

constexpr int kPlayer = 9, kMap = 8;

// The constructor body runs after the members are built, so the world already exists when the
// first object is created. The camera is added before the controller, since a controller created
// on an object without one logs an error and picks nothing.
class CameraCtrlTest : public ::testing::Test {
protected:
    CameraCtrlTest() {
        TDebug::initTDebugMode(DebugMode::error);
        engine::Application::setScreenSize(200, 100);
        LayerMask::setLayerName(kMap, "Map");
        LayerMask::setLayerName(kPlayer, "Player");
        GameObject* o = GameObject::create("cam");
        cam = o->addComponent<engine::Camera>();
        // With 90 degrees of vertical view on a 200 x 100 screen, the view at depth 1 reaches 1 up
        // and 2 sideways.
        cam->fieldOfView = 90;
        ctrl = o->addComponent<CameraCtrl>();
        engine::Input::setMousePosition({100, 50});  // the centre: looks along +z
    }
    // A box on the view axis at distance z.
    GameObject* boxAt(const char* name, float z, int layer) {
        GameObject* o = GameObject::create(name);
        o->setLayer(layer);
        o->transform()->setPosition({0, 0, z});
        o->addComponent<engine::BoxCollider>();
        return o;
    }
    engine::World world;
    engine::Log::Capture log;
    engine::Camera* cam;
    CameraCtrl* ctrl;
};

TEST_F(CameraCtrlTest, CreationPublishesInstanceAndTheMapMask) {
    EXPECT_EQ(CameraCtrl::Instance(), ctrl);
    // Layer 8 gives the mask 1 << 8 = 256, so the layer names must be set before the controller is
    // created.
    EXPECT_EQ(ctrl->mapLayerMask, 1 << kMap);
    auto* later = GameObject::create("cam2")->addComponent<CameraCtrl>();  // no camera component
    EXPECT_EQ(CameraCtrl::Instance(), later);
    EXPECT_TRUE(log.contains("CameraCtrl cam is null"));
    // Instance becomes null here and does not fall back to the first controller, although that one
    // still exists.
    engine::destroyNow(later->gameObject());
    EXPECT_EQ(CameraCtrl::Instance(), nullptr);  // no dangling controller
}

TEST_F(CameraCtrlTest, PicksWithinReachOnTheMaskedLayers) {
    GameObject* piece = boxAt("piece", 10, kPlayer);
    // Pick takes a mask of layer bits, not a layer number; -1 further down has every bit set and
    // so lets all layers through.
    EXPECT_EQ(ctrl->Pick(static_cast<int>(LayerMask::bit(kPlayer))), piece);
    EXPECT_EQ(ctrl->Pick(static_cast<int>(LayerMask::bit(kMap))), nullptr);
    piece->transform()->setPosition({0, 0, 50.9f});  // the ray starts on the near plane (0.3): face 50.1 away
    EXPECT_EQ(ctrl->Pick(-1), nullptr);
    // The default reach stops short of the face at 50.1; 60 covers it without moving the box.
    ctrl->maxRayDistance = 60;
    EXPECT_EQ(ctrl->Pick(-1), piece);

    // At a screen position other than the pointer: the upper right corner looks along (2, 1, 1).
    GameObject* side = boxAt("side", 0, kPlayer);
    // (20, 10, 10) is ten times the corner direction (2, 1, 1), so this box sits on the corner
    // ray, about 24.5 from the origin and within reach.
    side->transform()->setPosition({20, 10, 10});
    EXPECT_EQ(ctrl->Pick(glm::vec2(200, 100), -1), side);
    // The pointer never left the centre, so the overload without a position still finds the first
    // box.
    EXPECT_EQ(ctrl->Pick(-1), piece);
}

// The collider sits on the child and the marker on its parent, so the typed pick has to climb from
// the object that was hit.
TEST_F(CameraCtrlTest, TypedPickFindsTheComponentUpTheTree) {
    GameObject* model = GameObject::create("model");
    auto* marker = model->addComponent<Marker>();
    GameObject* mesh = boxAt("mesh", 10, kPlayer);
    mesh->transform()->setParent(model->transform());
    const int player = static_cast<int>(LayerMask::bit(kPlayer));
    EXPECT_EQ(ctrl->Pick<Marker>(glm::vec2(100, 50), player), marker);
    // A hit alone is not enough: neither the mesh nor its parent carries a CameraCtrl, so the
    // result is null even though one exists elsewhere in the world.
    EXPECT_EQ(ctrl->Pick<CameraCtrl>(glm::vec2(100, 50), player), nullptr);
    EXPECT_EQ(ctrl->Pick<Marker>(glm::vec2(0, 0), player), nullptr);  // nothing there
}

TEST_F(CameraCtrlTest, EnableDragOnlyOverEmptySpaceOrTheExcludedLayer) {
    struct Case {
        const char* what;
        int layer;  // -1: nothing under the pointer
        float z;
        bool want;
    } cases[] = {
        {"nothing", -1, 0, true},
        {"excluded layer only", kMap, 10, true},
        {"another layer within reach", kPlayer, 10, false},
        {"another layer at 50", kPlayer, 50.3f + 0.5f - 0.01f, false},
        {"another layer at 51", kPlayer, 51.3f + 0.5f, true},
    };
    for (const auto& c : cases) {
        GameObject* o = c.layer >= 0 ? boxAt("thing", c.z, c.layer) : nullptr;
        // EnableDrag takes the layer number itself, unlike Pick, which takes a mask.
        EXPECT_EQ(ctrl->EnableDrag(kMap), c.want) << c.what;
        // The box has to go at once, or it would still lie under the pointer in the next row.
        if (o) engine::destroyNow(o);
    }
}

TEST_F(CameraCtrlTest, NoCameraPicksNothing) {
    auto* blind = GameObject::create("blind")->addComponent<CameraCtrl>();
    // This box would be hit by a controller with a camera, so the null results come from the
    // missing camera and not from an empty scene.
    boxAt("piece", 10, kPlayer);
    EXPECT_EQ(blind->Pick(-1), nullptr);
    EXPECT_EQ(blind->Pick<Marker>(glm::vec2(100, 50), -1), nullptr);
    EXPECT_TRUE(blind->EnableDrag(kMap));
}

// Up caps z from above, down from below, left caps x from below and right from above; y passes
// through. In the crossing row z goes 0, -1, 1 and x goes 0, 3, -3, which shows the order in which
// the borders apply.
TEST_F(CameraCtrlTest, LimitsInOrderTheLaterWins) {
    struct Case {
        const char* what;
        // An empty optional means no border on that side.
        std::optional<glm::vec3> up, down, left, right;
        glm::vec3 in, want;
    } cases[] = {
        {"none", {}, {}, {}, {}, {99, 7, -99}, {99, 7, -99}},
        {"up only", glm::vec3(0, 0, 5), {}, {}, {}, {-99, 7, 9}, {-99, 7, 5}},
        {"up only, below", glm::vec3(0, 0, 5), {}, {}, {}, {3, 7, -99}, {3, 7, -99}},
        {"all",
         glm::vec3(0, 0, 5),
         glm::vec3(0, 0, -5),
         glm::vec3(-2, 0, 0),
         glm::vec3(2, 0, 0),
         {9, 1, -9},
         {2, 1, -5}},
        {"crossing: down wins over up, right over left",
         glm::vec3(0, 0, -1),
         glm::vec3(0, 0, 1),
         glm::vec3(3, 0, 0),
         glm::vec3(-3, 0, 0),
         {0, 0, 0},
         {-3, 0, 1}},
    };
    GameObject* board = GameObject::create("board");
    for (const auto& c : cases) {
        ctrl->Focus(board->transform(), c.up, c.down, c.left, c.right);
        EXPECT_EQ(ctrl->ApplyLimits(c.in), c.want) << c.what;
    }
}

TEST_F(CameraCtrlTest, DragStepIsScaledByFrameTimeAndStopsAtTheBorder) {
    GameObject* board = GameObject::create("board");
    GameObject* camNode = GameObject::create("Camera");
    camNode->transform()->setParent(board->transform());
    camNode->transform()->setPosition({0, 10, -0.05f});
    camNode->transform()->setEulerAngles({60, 0, 0});
    // A rotation unlike the node's, so that the check after Focus can tell which of the two was
    // kept.
    ctrl->transform()->setEulerAngles({0, 90, 0});
    ctrl->Focus(camNode->transform(), glm::vec3(0, 0, 0), std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(ctrl->transform()->parent(), camNode->transform());
    EXPECT_EQ(ctrl->transform()->position(), glm::vec3(0, 10, -0.05f));
    EXPECT_EQ(ctrl->transform()->rotation(), camNode->transform()->rotation());  // the node's, not its own

    // Dragging starts with the pointer still at (100, 50), so the first move of 10 pixels already
    // counts and three steps add up to 0.3.
    ctrl->BeginDrag();
    for (int i = 1; i <= 3; ++i) {
        engine::Input::setMousePosition({100.f + 10 * i, 50.f - 10 * i});  // right and down: to -x and +z
        world.step(0.02);
    }
    glm::vec3 p = ctrl->transform()->position();
    EXPECT_NEAR(p.x, -0.3f, 1e-5f);  // 10 px x 0.5 x 0.02 = 0.1 a step
    EXPECT_NEAR(p.z, 0.f, 1e-6f);    // 0.05 more, then held at UpBorder
    // The node is pitched by 60 degrees, yet the drag stays in the horizontal plane and the height
    // does not change.
    EXPECT_FLOAT_EQ(p.y, 10);

    ctrl->EndDrag();
    // A jump this large would move the camera clearly if the drag were still on.
    engine::Input::setMousePosition({0, 0});
    world.step(0.02);
    EXPECT_NEAR(ctrl->transform()->position().x, -0.3f, 1e-5f);

    ctrl->UnFocus();
    EXPECT_EQ(ctrl->transform()->parent(), nullptr);
    EXPECT_NEAR(ctrl->transform()->position().x, -0.3f, 1e-5f);  // keeps its place
    EXPECT_FALSE(ctrl->up);
}

TEST_F(CameraCtrlTest, FocusWithoutANodeChangesNothing) {
    GameObject* board = GameObject::create("board");
    ctrl->Focus(board->transform(), glm::vec3(0, 0, 1), std::nullopt, std::nullopt, std::nullopt);
    // The null node is refused before anything is stored: the empty borders passed along with it
    // do not replace the earlier ones, and the parent stays.
    ctrl->Focus(nullptr, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_TRUE(log.contains("Focus trans is null"));
    EXPECT_EQ(ctrl->transform()->parent(), board->transform());
    // Stops the test here if the border is gone, since the next line reads through the optional.
    ASSERT_TRUE(ctrl->up);
    EXPECT_EQ(ctrl->up->z, 1);
}

}  // namespace
