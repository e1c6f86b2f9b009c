/*
 * Runs Lua chunks against the script bindings of the camera controller, item views and effect
 * recyclers, then checks both what the chunk returns and what changed on the C++ objects. The
 * fixture sets up a world with a camera, a piece in front of it and a board; global() hands a C++
 * pointer to Lua under a name, and run() executes code and returns its first result.
 */
#include "battle/view/view_scripts.h"

#include <gtest/gtest.h>

#include "battle/view/camera_ctrl.h"
#include "battle/view/effect_recycler.h"
#include "battle/view/equipment.h"
#include "platform/engine/application.h"
#include "platform/engine/collider.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/lua/class.h"
#include "platform/lua/vm.h"

namespace {

using engine::GameObject;

class ViewScriptsTest : public ::testing::Test {
protected:
    ViewScriptsTest() {
        engine::Application::setScreenSize(200, 100);
        GameObject* o = GameObject::create("cam");
        o->addComponent<engine::Camera>()->fieldOfView = 90;
        ctrl = o->addComponent<GameSceneView::CameraCtrl>();
        // The centre of the 200 by 100 screen, so the pick ray runs straight ahead from the camera
        // to the piece at z 10.
        engine::Input::setMousePosition({100, 50});
        GameObject* piece = GameObject::create("piece");
        piece->transform()->setPosition({0, 0, 10});
        piece->addComponent<engine::BoxCollider>();
        board = GameObject::create("board")->transform();
        GameSceneView::registerScripts(vm);
        global("board", board);
    }
    template <class T>
    void global(const char* name, T* p) {
        // Setting a global can raise a Lua error, so the push and the assignment run inside a
        // protected call.
        lua::protect(vm.state(), [&](lua_State* L) {
            lua::Stack<T*>::push(L, p);
            lua_setglobal(L, name);
        });
    }
    engine::Value run(const std::string& code) {
        auto r = vm.doString(code);
        // A chunk without a return value gives an empty Value instead of failing.
        return r.empty() ? engine::Value() : r.front();
    }

    // Members are destroyed in reverse order, so the Lua state goes before the world whose objects
    // it refers to.
    engine::World world;
    engine::Log::Capture log;
    GameSceneView::CameraCtrl* ctrl = nullptr;
    engine::Transform* board = nullptr;
    lua::Vm vm;
};

TEST_F(ViewScriptsTest, ScriptsPickDragAndFocusThroughTheController) {
    // The first pick uses the mouse position and finds the piece; with the ray cut to 5 the same
    // point finds nothing, as the piece is 10 away.
    EXPECT_EQ(run(R"(
        local c = GameSceneView.CameraCtrl.Instance
        local near = c:Pick(-1).name
        c.maxRayDistance = 5
        local far = c:Pick(engine.Vector2.New(100, 50), -1)
        local free = c:EnableDrag(0)
        c:Focus(board, engine.Vector3.New(0, 0, 2), nil, nil, nil)
        c:BeginDrag()
        return near .. " " .. tostring(far) .. " " .. tostring(free) .. " " .. c.dragSpeed ..
               " " .. tostring(c == GameSceneView.CameraCtrl.Instance)
    )")
                  .toString(),
              "piece nil true 0.5 true");
    EXPECT_FLOAT_EQ(ctrl->maxRayDistance, 5);
    EXPECT_TRUE(ctrl->draging);
    // The vector passed to Focus fills `up`, while nil leaves `down` unset.
    ASSERT_TRUE(ctrl->up);
    EXPECT_EQ(ctrl->up->z, 2);
    EXPECT_FALSE(ctrl->down);
    EXPECT_EQ(ctrl->transform()->parent(), board);
    // A number where a vector or nil is expected raises an error.
    EXPECT_THROW(run("GameSceneView.CameraCtrl.Instance:Focus(board, 1, nil, nil, nil)"), std::exception);
    EXPECT_THROW(run("GameSceneView.CameraCtrl.Instance = nil"), std::exception);  // read only
}

TEST_F(ViewScriptsTest, ScriptsReadItemViews) {
    GameObject* o = GameObject::create("DropItem:5");
    auto* e = o->addComponent<GameSceneView::Equipment>();
    e->id = 5;
    e->gridIdx = 40;
    global("item", e);
    engine::Ref<GameObject> ref(o);
    // Combines both getters in one number: 5 * 100 + 40 = 540.
    EXPECT_EQ(run("return item:GetID() * 100 + item:GetGridIdx()").toString(), "540");
    EXPECT_EQ(run("return item:GetGameObject().name").toString(), "DropItem:5");
    run("item:Destroy()");
    world.step(0.02);
    EXPECT_FALSE(ref);
}

TEST_F(ViewScriptsTest, ScriptsRecycleEffects) {
    GameObject* o = GameObject::create("fx");
    auto* r = o->addComponent<GameSceneView::EffectRecycler>();
    global("fx", r);
    // The same pointer is pushed twice, so the comparison below shows that script equality goes by
    // the C++ object.
    global("same", r);
    run("fx.lifeTime = 0 fx.effectID = 9");
    EXPECT_EQ(r->lifeTime, 0.f);
    EXPECT_EQ(run("return fx.effectID").toString(), "9");
    // Capitalised because engine::Value formats the boolean here, not Lua's tostring.
    EXPECT_EQ(run("return fx == same").toString(), "True");
    engine::Ref<GameObject> ref(o);
    run("fx:Recyle()");  // no pool: destroyed
    world.step(0.02);
    EXPECT_FALSE(ref);
}

}  // namespace
