// The engine's and the tween's modules as scripts see them, on stand-in objects.
#include "platform/lua/engine_module.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/engine/animator.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/lua/ref.h"
#include "platform/lua/tween_module.h"
#include "platform/lua/vm.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"

namespace {

// Runs Lua chunks against the registered engine and tween modules and checks the outcome, either
// as text returned by the chunk or on the C++ objects the chunk touched. The constructor registers
// both modules before any test code runs, so a test can use the module tables at once. Objects
// built in C++ reach scripts as engine::Ref values stored in globals, and objects built by scripts
// are looked up in the world by name. Animators and tweens advance when a test calls world.step.
// The world is declared before the VM, so the VM is destroyed first.
struct EngineModuleTest : ::testing::Test {
    engine::World world;
    lua::Vm vm;

    EngineModuleTest() {
        lua::registerEngineModule(vm);
        lua::registerTweenModule(vm);
        // Turns a raised error into a returned value, so a test can search its text. A call that
        // unexpectedly succeeds yields 'no error', which contains none of the searched messages
        // and so fails the test.
        vm.doString("function failure(f, ...) local ok, e = pcall(f, ...) return ok and 'no error' or e end");
    }
    // Only the first result is kept, so the chunk must return something. A boolean comes out in
    // the host's spelling, "True", while tostring inside the script gives "true"; the expected
    // strings below depend on which of the two was used.
    std::string run(const std::string& code) { return vm.doString(code).at(0).toString(); }
};

TEST_F(EngineModuleTest, EveryClassResolvesInItsModule) {
    lua::registerEngineModule(vm);  // a second call changes nothing
    for (const char* name :
         {"engine.AnimationCurve", "engine.Rect", "engine.Input", "engine.Shader", "engine.Canvas", "engine.RenderMode",
          "engine.Texture", "engine.RectTransformUtility", "engine.Component", "engine.Transform", "engine.Camera",
          "engine.Renderer", "engine.GameObject", "engine.RectTransform", "engine.Sprite", "engine.Material",
          "engine.Settings", "engine.Animator", "engine.ParticleSystem", "engine.Application", "engine.Matrix4x4",
          "engine.RigidBody", "engine.CanvasGroup", "engine.Screen", "engine.SystemInfo", "engine.Time",
          "engine.RectOffset",
          // the toolkit and its nested types
          "engine.ui.RawImage", "engine.ui.MaskableGraphic", "engine.ui.Graphic", "engine.ui.CanvasScaler",
          "engine.ui.Button", "engine.ui.Text", "engine.ui.Toggle", "engine.ui.ScrollRect", "engine.ui.Slider",
          "engine.ui.Scrollbar", "engine.ui.Image", "engine.ui.InputField", "engine.ui.Dropdown",
          "engine.ui.ToggleGroup", "engine.ui.GridLayoutGroup", "engine.ui.SpriteState", "engine.ui.Outline",
          "engine.ui.LayoutElement", "engine.ui.Selectable", "engine.ui.LayoutGroup", "engine.ui.Shadow",
          "engine.ui.BaseMeshEffect", "engine.ui.ScrollRect.MovementType", "engine.ui.InputField.OnValidateInput",
          "engine.RectTransform.Axis", "engine.RectTransform.Edge", "engine.RectTransform.ReapplyDrivenProperties",
          "engine.EventSystems.BaseEventData", "engine.EventSystems.PointerEventData",
          "engine.EventSystems.AxisEventData", "engine.EventSystems.EventSystem",
          // callbacks
          "engine.Action", "engine.Canvas.WillRenderCanvases", "engine.Camera.CameraCallback",
          "engine.Application.AdvertisingIdentifierCallback", "engine.Application.LowMemoryCallback",
          "engine.Application.LogCallback",
          // tweens
          "engine.tween.TweenManager", "engine.tween.Tween", "engine.tween.Sequence", "engine.tween.RotateMode",
          "engine.tween.Ease", "engine.tween.TweenCallback"}) {
        // A missing last name gives "nil" here, but a missing parent, such as engine.ui for
        // engine.ui.Text, raises an index error inside the chunk instead.
        EXPECT_EQ(run(std::string("return type(") + name + ")"), "table") << name;
    }
    for (const char* type : {"float", "int", "uint", "long", "ulong", "string", "Vector2", "Vector3", "Vector4",
                             "Quaternion", "Color", "Rect", "RectOffset"})
        for (const char* kind : {"Getter_", "Setter_"}) {
            // Thirteen types times two kinds make 26 names, for example
            // engine.tween.core.Getter_float.
            std::string name = std::string("engine.tween.core.") + kind + type;
            EXPECT_EQ(run("return type(" + name + ".New)"), "function") << name;
        }
    // One class per parameter list: the plain action, the tween callback and the will-render one.
    EXPECT_EQ(run("return engine.Action == engine.tween.TweenCallback and "
                  "engine.Action == engine.Canvas.WillRenderCanvases"),
              "True");
    // Enum members are Lua integers: a float member would be joined as "29.0".
    EXPECT_EQ(run("local e = engine.tween.Ease "
                  "return e.InBounce .. ' ' .. e.InOutBounce .. ' ' .. engine.ui.ScrollRect.MovementType.Clamped"),
              "29 31 2");
}

TEST_F(EngineModuleTest, ScriptsMoveObjectsAndShapeRectangles) {
    vm.doString(R"(
        local o = engine.GameObject.New('mover')
        o.transform.position = engine.Vector3.New(1, 2, 3)
        o.layer = 5
    )");
    // The script never names a world, yet its object has to turn up in the fixture's.
    engine::GameObject* o = world.find("mover");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->transform()->position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(o->layer(), 5);

    auto* panel = engine::GameObject::createRect("panel");
    lua::push(vm.state(), engine::Ref<engine::GameObject>(panel));
    lua_setglobal(vm.state(), "panel");
    vm.doString("panel.transform:SetSizeWithCurrentAnchors(engine.RectTransform.Axis.Vertical, 40)");
    // Only the component of the chosen axis changes: the width stays 100 and the height becomes
    // 40.
    EXPECT_EQ(static_cast<engine::RectTransform*>(panel->transform())->sizeDelta(), glm::vec2(100, 40));
    // Axis values arrive as plain numbers, so one outside the enum has to raise an error.
    EXPECT_NE(run("return failure(function() panel.transform:SetSizeWithCurrentAnchors(2, 40) end)")
                  .find("axis 2 is not defined"),
              std::string::npos);
    EXPECT_EQ(run("return #panel.transform:GetWorldCorners()"), "4");
}

TEST_F(EngineModuleTest, ScriptsFindAnAnimatorByItsTypeAndHearTheStatesItEnters) {
    auto* model = engine::GameObject::create("model");
    auto* animator = model->addComponent<engine::Animator>();
    engine::Animator::Transition toHit;
    // One name serves as both the target state and the trigger that leads to it.
    toHit.to = toHit.trigger = "hit";
    animator->addLayer("Base", {{"idle", "idle", 2}, {"hit", "hit"}}, {toHit});
    // The transition and the script's SetTrigger both refer to this parameter by name.
    animator->addParameter("hit", engine::Animator::ParameterType::Trigger);
    lua::push(vm.state(), engine::Ref<engine::GameObject>(model));
    lua_setglobal(vm.state(), "model");
    // Adding a function to the event gives a combined value that must be assigned back to take
    // effect.
    vm.doString(R"(
        entered = ''
        local a = model:GetComponent('engine.Animator')
        a.onStateEnter = a.onStateEnter + function(layer, state) entered = entered .. layer .. state .. ';' end
        a:SetTrigger('hit')
    )");
    world.step(0.1);
    // Each entered state appends its layer index, its name and a semicolon, so equality also
    // proves that the handler ran exactly once.
    EXPECT_EQ(run("return entered"), "0hit;");
    // The short type name finds the same component as the qualified one used above.
    EXPECT_EQ(run("return model:GetComponent('Animator'):GetCurrentState(0)"), "hit");
    // A known type the object lacks and a name that is no type at all both give nil, without an
    // error.
    EXPECT_EQ(run("return tostring(model:GetComponent('engine.Camera'))"), "nil");
    EXPECT_EQ(run("return tostring(model:GetComponent('NoSuchType'))"), "nil");
}

TEST_F(EngineModuleTest, QuitTakesAnOptionalExitCode) {
    // The request is read through static functions, not from an object of this test, so the test
    // first makes sure that it starts clear.
    EXPECT_FALSE(engine::Application::quitRequested());
    vm.doString("engine.Application.Quit(3)");
    EXPECT_TRUE(engine::Application::quitRequested());
    EXPECT_EQ(engine::Application::exitCode(), 3);
    vm.doString("engine.Application.Quit()");
    // Without an argument the code is 0, and it replaces the earlier 3.
    EXPECT_EQ(engine::Application::exitCode(), 0);
    // A code the process cannot exit with is refused and leaves the last one.
    for (const char* bad : {"256", "-1"})
        EXPECT_NE(run(std::string("return failure(engine.Application.Quit, ") + bad + ")").find("0 to 255"),
                  std::string::npos)
            << bad;
    // 256 and -1 lie one step beyond either end of the accepted range.
    EXPECT_EQ(engine::Application::exitCode(), 0);
}

TEST_F(EngineModuleTest, ButtonClicksAndInputValidationReachScripts) {
    auto* o = engine::GameObject::createRect("ok");
    auto* button = o->addComponent<engine::ui::Button>();
    auto* field = o->addComponent<engine::ui::InputField>();
    lua::push(vm.state(), engine::Ref<engine::ui::Button>(button));
    lua_setglobal(vm.state(), "button");
    lua::push(vm.state(), engine::Ref<engine::ui::InputField>(field));
    lua_setglobal(vm.state(), "field");
    // Listeners come in two forms: a bare function, and an Action whose owner is passed back as
    // self. The validator gets the character as a number and returns the one to insert, with 0
    // dropping it.
    vm.doString(R"(
        clicks = {}
        local owner = { name = 'owner' }
        button.onClick:AddListener(function() clicks[#clicks + 1] = 'plain' end)
        button.onClick:AddListener(engine.Action.New(function(self) clicks[#clicks + 1] = self.name end, owner))
        -- 'a' is refused, everything else upper-cased
        field.onValidateInput = engine.ui.InputField.OnValidateInput.New(function(text, index, c)
            if c == 97 then return 0 end
            return c - 32
        end)
    )");
    // Listeners run in the order they were added, which the joined text below confirms.
    button->OnPointerClick(nullptr);
    EXPECT_EQ(run("return table.concat(clicks, ',')"), "plain,owner");
    // Selectable's members reach the button, registered before it.
    vm.doString("button.interactable = false");
    EXPECT_FALSE(button->interactable());
    // A button that is not interactable ignores the click, so the count stays at 2.
    button->OnPointerClick(nullptr);
    EXPECT_EQ(run("return #clicks .. tostring(button:IsInteractable())"), "2false");
    // 'a' is 97 and is dropped, 'b' goes from 98 to 66 and 'c' from 99 to 67, which leaves "BC".
    field->typeText("abc");
    EXPECT_EQ(field->text(), "BC");

    EXPECT_NE(run("return failure(function() button.onClick:AddListener(nil) end)").find("listener is nil"),
              std::string::npos);
    // Destroys the button and the field with their object, so the C++ pointers must not be used
    // after this. The script's global still exists, and using it raises an error.
    world.destroyNow(o);
    EXPECT_NE(run("return failure(function() return button.onClick end)").find("destroyed"), std::string::npos);
}

TEST_F(EngineModuleTest, TweensWithScriptSettersStepByFrames) {
    vm.doString(R"(
        value, log = 0, {}
        local M = engine.tween.TweenManager
        local getter = engine.tween.core.Getter_float.New(function() return value end)
        tween = M.To(getter, function(v) value = v end, 10, 1)
            :SetEase(engine.tween.Ease.Linear)
            :OnComplete(function() log[#log + 1] = 'tween done' end)
        local seq = M.Sequence()
        seq:AppendInterval(1.5):AppendCallback(function() log[#log + 1] = 'called at ' .. value end)
        seq:OnComplete(engine.tween.TweenCallback.New(function() log[#log + 1] = 'sequence done' end))
        steps = seq.stepCount
    )");
    // The interval and the callback count as one step each.
    EXPECT_EQ(run("return steps"), "2");
    // Linear ease from 0 to 10 over 1 second gives 10 * 0.25 = 2.5 per step.
    for (float expected : {2.5f, 5.f, 7.5f, 10.f}) {
        world.step(0.25);
        EXPECT_EQ(run("return value"), engine::Value(expected).toString());
    }
    // After 1.0 second the tween has ended, but the sequence is still inside its interval of 1.5.
    EXPECT_EQ(run("return table.concat(log, ',')"), "tween done");
    EXPECT_EQ(run("return tostring(tween.completed)"), "true");
    // Two more steps reach 1.5, where the callback and the sequence's completion follow each other
    // in the same step.
    world.step(0.25);
    world.step(0.25);
    EXPECT_EQ(run("return table.concat(log, ',')"), "tween done,called at 10.0,sequence done");

    // A setter whose VM closed does nothing; the tween still ends.
    vm.doString("late = engine.tween.TweenManager.To(function() return 0 end, function(v) value = v end, 1, 0.5)");
    // The tween is still running here; the two steps below cover its 0.5 seconds.
    vm.close();
    world.step(0.25);
    world.step(0.25);
    // The count also covers the first tween and the sequence, so finished ones must be gone too.
    EXPECT_EQ(engine::tween::TweenManager::current().count(), 0u);
}

}  // namespace
