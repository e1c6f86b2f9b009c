/*
 * Runs Lua snippets against the UI classes registered for scripts and checks both the C++ objects
 * and the values the scripts read back. The fixture sets up a canvas named UIRoot, an event system
 * and an archive with one panel, main, and then a VM with the UI registrations. Tests pass C++
 * objects in as Lua globals, run code, advance frames or feed pointer events, and read results
 * that the scripts left in globals. Those globals last as long as the VM, which one test replaces
 * midway.
 */
#include "ui/ui_scripts.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "../platform/ui/ui_fixture.h"
#include "../resources/resource_fixture.h"
#include "fake_script_host.h"
#include "platform/lua/class.h"
#include "platform/lua/vm.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "resources/ui_resource.h"
#include "ui/pointer_listeners.h"
#include "ui/ui_manager.h"
#include "ui_script_setup.h"

using engine::GameObject;

namespace {

class UIScriptsTest : public ResourceFixture {
protected:
    UIScriptsTest() {
        // The host already exists here, since its member initializer runs before this body; vm
        // stays null until the end of the constructor.
        UI::UIScriptHost::install(host);
        host->anyClass = true;
        engine::Application::setScreenSize(1280, 720);
        loader<UIResource>();
        install.archive("ui/panel/main.ab", {{"main.prefab", R"({"name": "main", "rect": {}})"}});
        GameObject::createRect("UIRoot")->addComponent<engine::ui::Canvas>();
        events = GameObject::create("EventSystem")->addComponent<engine::ui::EventSystem>();
        vm = std::make_unique<lua::Vm>();
        UI::registerAreaScripts(*vm);
    }

    template <class T>
    void global(const char* name, T* p) {
        // lua_setglobal takes the pushed value off the stack again. It can raise a Lua error, so
        // it runs inside lua::protect.
        lua::protect(vm->state(), [&](lua_State* L) {
            lua::Stack<T*>::push(L, p);
            lua_setglobal(L, name);
        });
    }
    // Only the first result is kept, and a chunk that returns nothing gives a default Value.
    engine::Value run(const std::string& code) {
        auto r = vm->doString(code);
        return r.empty() ? engine::Value() : r.front();
    }

    std::shared_ptr<ui_test::FakeScriptHost> host = std::make_shared<ui_test::FakeScriptHost>();
    engine::ui::EventSystem* events = nullptr;
    std::unique_ptr<lua::Vm> vm;
};

}  // namespace

TEST_F(UIScriptsTest, ScriptsShowPanelsAndAskWhetherTheyAreShown) {
    // The results go into globals because a later run() is a new chunk and cannot see this one's
    // local m.
    run(R"(
        local m = VantorSingleton_UI_UIManager.instance
        shownInCallback = false
        m:show("main", function() shownInCallback = m:isShow("main") end)
        before = m:isShow("main")
        hasCanvas = not IsNull(m.Canvas)
    )");
    // The panel opens during these frames: isShow is still false right after show(), and already
    // true when the callback runs.
    frames(4);
    EXPECT_EQ(run("return before"), engine::Value(false));
    EXPECT_EQ(run("return shownInCallback"), engine::Value(true));
    EXPECT_EQ(run("return hasCanvas"), engine::Value(true));
    // Lua's "and" yields its right operand when the left one is true, so this gives the panel's
    // name, and false if UI.UIManager were missing.
    EXPECT_EQ(run("return UI.UIManager ~= nil and VantorSingleton_UI_UIManager.instance:get('main').name"),
              engine::Value("main"));
    run(R"(VantorSingleton_UI_UIManager.instance:close("main"))");
    EXPECT_EQ(run("return VantorSingleton_UI_UIManager.instance:isShow('main')"), engine::Value(false));
}

TEST_F(UIScriptsTest, DragListenerCallsTheScriptWithThePointerData) {
    GameObject* card = GameObject::createRect("card");
    card->transform()->setParent(engine::World::current().find("UIRoot")->transform(), false);
    card->addComponent<engine::ui::Image>();
    card->transform()->setPosition({100, 100, 0});
    auto* drag = card->addComponent<DragListener>();
    global("drag", drag);
    run(R"(
        drag.onBeginDrag = function(e) began = e.pointerId .. " " .. e.pressPosition.x .. " " .. tostring(e.dragging) end
        drag.onDrag = function(e) moved = e.delta.x end
    )");
    events->pointerDown(2, {100, 100});
    events->pointerMove(2, {130, 100});
    // No frame runs between the pointer events and these checks. The press stays at x 100,
    // dragging is still false inside onBeginDrag, and the move's delta is 130 - 100 = 30.
    // Coordinates are floats and print as 100.0, while the pointer id prints as 2.
    EXPECT_EQ(run("return began"), engine::Value("2 100.0 false"));
    EXPECT_EQ(run("return moved").toDouble(), 30.0);
    events->pointerUp(2, {130, 100});
}

TEST_F(UIScriptsTest, CallbacksHeldAcrossAVmRestartAreInert) {
    GameObject* card = GameObject::createRect("card");
    auto* drag = card->addComponent<DragListener>();
    global("drag", drag);
    run(R"(
        drag.onEndDrag = function(e) error("must not run") end
        VantorSingleton_UI_UIManager.instance:show("main", function() error("must not run") end)
    )");
    // The listener and the pending show() still hold functions of this VM when it closes. The
    // assignment below builds the new Vm before it destroys the old object, so closing first keeps
    // the two from being open together.
    vm->close();
    vm = std::make_unique<lua::Vm>();
    UI::registerAreaScripts(*vm);
    frames(4);
    EXPECT_TRUE(UI::UIManager::instance()->isShow("main")) << "the panel opens; the old callback does nothing";
    auto e = std::make_shared<engine::ui::PointerEventData>();
    // The handlers are called directly, without the event system. Only onEndDrag had a script
    // function; had it run, its error text would be expected in the log.
    drag->OnBeginDrag(e);
    drag->OnEndDrag(e);
    EXPECT_FALSE(log.contains("must not run"));
}

TEST_F(UIScriptsTest, ScriptsDriveTheToolkitControls) {
    GameObject* o = GameObject::createRect("controls");
    auto* group = o->addComponent<engine::ui::ToggleGroup>();
    auto* a = GameObject::createRect("a")->addComponent<engine::ui::Toggle>();
    auto* b = GameObject::createRect("b")->addComponent<engine::ui::Toggle>();
    auto* slider = o->addComponent<engine::ui::Slider>();
    auto* text = o->addComponent<engine::ui::Text>();
    global("group", group);
    global("a", a);
    global("b", b);
    global("slider", slider);
    global("label", text);
    run(R"(
        a.group = group
        b.group = group
        a.isOn = true
        b.isOn = true
        slider.maxValue = 10
        slider.value = 12
        label.text = "gold " .. slider.value
    )");
    // Switching b on turned a off through their shared group. The maximum was set before the
    // value, so 12 is clamped to 10, and the label reads the clamped value back as the float 10.0.
    EXPECT_FALSE(a->isOn());
    EXPECT_TRUE(b->isOn());
    EXPECT_EQ(slider->value(), 10.f);
    EXPECT_EQ(text->text(), "gold 10.0");
    // The group read back from b compares equal to the global, although the two were handed to Lua
    // separately.
    EXPECT_EQ(run("return group:AnyTogglesOn() and b.group == group"), engine::Value(true));
}
