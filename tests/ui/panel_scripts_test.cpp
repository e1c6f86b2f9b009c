// Panels whose view and controller are real script classes: the proxy over the Lua VM.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "../resources/resource_fixture.h"
#include "platform/engine/rect_transform.h"
#include "platform/lua/vm.h"
#include "platform/ui/canvas.h"
#include "resources/ui_resource.h"
#include "ui/lua_script_host.h"
#include "ui/ui_manager.h"
#include "ui/ui_scripts.h"
#include "ui_script_setup.h"

using engine::GameObject;

namespace {

// A class whose steps append "<class>.<step>" to the global list `calls`.
const char* kClasses = R"(
    calls = {}
    local function class(name, steps)
        local c = {}
        function c.new(cls) return setmetatable({}, {__index = cls}) end
        for _, step in ipairs(steps) do
            c[step] = function(self)
                assert(rawequal(self, self), "self")
                calls[#calls + 1] = name .. "." .. step
            end
        end
        _G[name] = c
    end
    local all = {"onAwake", "onStart", "onEnable", "onDisable", "onDestroy"}
    class("bagView", all)
    class("bagCtrl", all)
    class("shopView", {"onAwake", "onEnable"})
    class("shopCtrl", {"onStart"})
    class("mailView", all)
)";

// Showing a panel here runs the whole path: the prefab comes out of an installed archive,
// UIManager puts it up, and the installed script host passes its life cycle to the Lua classes
// named after the panel, such as bagView and bagCtrl. Those classes log their steps in a Lua list
// that the tests compare as one string.
class PanelScriptsTest : public ResourceFixture {
protected:
    PanelScriptsTest() {
        engine::Application::setScreenSize(1280, 720);
        loader<UIResource>();
        // For "bag" this installs ui/panel/bag.ab holding bag.prefab, a bare rect object with no
        // components of its own.
        for (const char* n : {"bag", "shop", "mail"})
            install.archive(std::string("ui/panel/") + n + ".ab",
                            {{std::string(n) + ".prefab", std::string(R"({"name": ")") + n + R"(", "rect": {}})"}});
        GameObject::createRect("UIRoot")->addComponent<engine::ui::Canvas>();
        UI::registerAreaScripts(vm);
        vm.doString(kClasses);
        UI::UIScriptHost::install(std::make_shared<UI::LuaScriptHost>(vm));
    }
    // The host refers to vm, which goes before the world and its panels.
    ~PanelScriptsTest() override { UI::UIScriptHost::install(nullptr); }

    // Joins the list with spaces; when no step has run the result is an empty string, which one
    // test below relies on.
    std::string calls() { return vm.doString("return table.concat(calls, ' ')").front().toString(); }

    // Destroyed after the destructor's body and before the base class, so the host is already
    // uninstalled when the VM goes.
    lua::Vm vm;
};

}  // namespace

// Within each step the view comes before the controller, also when disabling and destroying.
// Reactivation repeats onEnable only, not onAwake or onStart, and closing an active panel disables
// it before destroying it: seven steps, two calls each.
TEST_F(PanelScriptsTest, CallOrderOverShowDeactivateReactivateAndClose) {
    UI::UIManager* m = UI::UIManager::instance();
    m->showSync("bag");
    frames(1);
    GameObject* bag = m->get("bag");
    bag->setActive(false);
    m->show("bag");  // a shown, deactivated panel is reactivated
    m->close("bag");
    frames(1);
    EXPECT_EQ(calls(),
              "bagView.onAwake bagCtrl.onAwake bagView.onEnable bagCtrl.onEnable bagView.onStart bagCtrl.onStart "
              "bagView.onDisable bagCtrl.onDisable bagView.onEnable bagCtrl.onEnable bagView.onDisable "
              "bagCtrl.onDisable bagView.onDestroy bagCtrl.onDestroy");
}

TEST_F(PanelScriptsTest, ViewAndControllerAreLinkedWithEachOtherAndThePanel) {
    // This replaces the recording onAwake of the view. It reads self.ctrl and the controller's
    // fields, so both objects must be linked before the first step runs. The nil test on transform
    // is needed because rawequal(nil, nil) is true and would hide two missing links.
    vm.doString(R"(
        function bagView:onAwake()
            links = tostring(rawequal(self.ctrl.view, self)) .. " " .. self.gameObject.name .. " " ..
                    tostring(rawequal(self.ctrl.gameObject, self.gameObject)) .. " " ..
                    tostring(self.transform ~= nil and rawequal(self.transform, self.ctrl.transform))
        end
    )");
    UI::UIManager::instance()->showSync("bag");
    EXPECT_EQ(vm.doString("return links").front().toString(), "true bag true true");
}

// shopView has no onStart and shopCtrl has nothing else; a step that a class lacks is skipped and
// does not hold back the other class.
TEST_F(PanelScriptsTest, AViewWithoutOnStartLeavesTheControllersOnly) {
    UI::UIManager::instance()->showSync("shop");
    frames(1);
    EXPECT_EQ(calls(), "shopView.onAwake shopView.onEnable shopCtrl.onStart");
}

// mailView defines all five steps but there is no mailCtrl. Without the controller the view is not
// called either, neither on showing nor on closing.
TEST_F(PanelScriptsTest, AMissingControllerClassCallsAndRemovesNothing) {
    UI::UIManager* m = UI::UIManager::instance();
    m->showSync("mail");
    frames(1);
    m->close("mail");
    frames(1);
    EXPECT_EQ(calls(), "");
    EXPECT_EQ(log.count(" TableCtrl is null"), 1u);
    EXPECT_EQ(log.count("mail TableCtrl is null"), 1u);
    EXPECT_EQ(log.count("TableView"), 0u);
}

TEST_F(PanelScriptsTest, ScriptErrorsReachTheFrameGuardAndOldHandlesGoInert) {
    // The replacement raises an error without recording itself, so neither onStart appears in the
    // list.
    vm.doString(R"(function bagView:onStart() error("view broke") end)");
    UI::UIManager* m = UI::UIManager::instance();
    m->showSync("bag");
    frames(1);
    EXPECT_TRUE(log.contains("view broke"));
    EXPECT_EQ(calls(), "bagView.onAwake bagCtrl.onAwake bagView.onEnable bagCtrl.onEnable")
        << "the controller's onStart does not run after the view's failed";

    // The panel is still up and its proxy holds objects of the VM that closes here; closing the
    // panel afterwards must still work.
    vm.close();
    m->close("bag");
    frames(1);
    EXPECT_FALSE(m->isShow("bag"));
    m->showSync("bag");  // a proxy on a closed VM makes nothing
    EXPECT_EQ(log.count("the script VM is closed"), 1u);
}
