/*
 * Drives a UIProxy through the life of a panel, with a fake script host that records calls as
 * text, so order and arguments can be compared as plain string lists. The fixture installs the
 * host before any panel exists, because the proxy has already looked up its script classes when
 * addComponent returns. Tests therefore register bagView and bagCtrl first, then open a panel
 * named bag, step the world and read the host's calls, its removed classes and the log. The last
 * test needs no script class and checks the per-frame refresh callback instead.
 */
#include "ui/ui_proxy.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_script_host.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

using engine::GameObject;
using Calls = std::vector<std::string>;

namespace {

class UIProxyTest : public ::testing::Test {
protected:
    UIProxyTest() {
        host = std::make_shared<ui_test::FakeScriptHost>();
        UI::UIScriptHost::install(host);
    }

    // Call this before open(). An empty set still registers a class, one without functions, which
    // is not the same as leaving the class out.
    void classes(std::set<std::string> view, std::set<std::string> ctrl) {
        host->classes["bagView"] = std::move(view);
        host->classes["bagCtrl"] = std::move(ctrl);
    }
    UIProxy* open() {
        panel = GameObject::createRect("bag");
        return panel->addComponent<UIProxy>();
    }
    static std::set<std::string> all() {
        return {"onAwake", "onStart", "onEnable", "onDisable", "onDestroy", "onFocus", "onLostFocus"};
    }

    engine::World world;
    std::shared_ptr<ui_test::FakeScriptHost> host;
    GameObject* panel = nullptr;
};

}  // namespace

TEST_F(UIProxyTest, LinksViewControllerAndPanel) {
    classes({}, {});
    UIProxy* proxy = open();
    auto& view = ui_test::FakeScriptHost::table(proxy->view);
    auto& ctrl = ui_test::FakeScriptHost::table(proxy->ctrl);
    // Each table reaches the other through a weak reference, hence the lock().
    EXPECT_EQ(view.refs.at("ctrl").lock(), proxy->ctrl);
    EXPECT_EQ(ctrl.refs.at("view").lock(), proxy->view);
    for (auto* t : {&view, &ctrl}) {
        EXPECT_EQ(t->objects.at("gameObject"), panel);
        EXPECT_EQ(t->transforms.at("transform"), panel->transform());
    }
    EXPECT_TRUE(host->calls.empty()) << "missing functions are skipped";
}

// The cases the real-VM panel tests also run (panel_scripts_test.cpp), here with focus, lost
// focus and the release of the class references, over one panel life: start, deactivate,
// reactivate, focus, lose focus, destroy.
TEST_F(UIProxyTest, PanelLifeOverTheFakeHost) {
    struct Case {
        const char* what;
        // nullopt leaves the class unregistered, so its lookup fails.
        std::optional<std::set<std::string>> view, ctrl;
        const char* throwing;  // the call that throws, or null
        Calls calls;
        Calls removed;
        const char* line;  // a line the life logs, or null
    };
    // Focus and lost focus reach the controller alone, with the view as the argument, even when
    // the view class has both functions too.
    const Case cases[] = {
        {"every step, the view first",
         all(),
         all(),
         nullptr,
         {"bagView.onAwake(bagView)", "bagCtrl.onAwake(bagCtrl)", "bagView.onEnable(bagView)",
          "bagCtrl.onEnable(bagCtrl)", "bagView.onStart(bagView)", "bagCtrl.onStart(bagCtrl)",
          "bagView.onDisable(bagView)", "bagCtrl.onDisable(bagCtrl)", "bagView.onEnable(bagView)",
          "bagCtrl.onEnable(bagCtrl)", "bagCtrl.onFocus(bagView)", "bagCtrl.onLostFocus(bagView)",
          "bagView.onDisable(bagView)", "bagCtrl.onDisable(bagCtrl)", "bagView.onDestroy(bagView)",
          "bagCtrl.onDestroy(bagCtrl)"},
         {"bagView", "bagCtrl"},
         nullptr},
        {"a view without onStart leaves the controller's",
         std::set<std::string>{"onAwake"},
         std::set<std::string>{"onStart"},
         nullptr,
         {"bagView.onAwake(bagView)", "bagCtrl.onStart(bagCtrl)"},
         {"bagView", "bagCtrl"},
         nullptr},
        {"a missing controller class stops everything", all(), std::nullopt, nullptr, {}, {}, "bag TableCtrl is null"},
        {"a script error reaches the frame guard", all(), all(), "bagView.onStart(bagView)", {}, {}, "view broke"},
    };
    for (const Case& c : cases) {
        // A new host per case, so that classes, recorded calls and the throwing hook of one case
        // do not leak into the next.
        host = std::make_shared<ui_test::FakeScriptHost>();
        UI::UIScriptHost::install(host);
        if (c.view) host->classes["bagView"] = *c.view;
        if (c.ctrl) host->classes["bagCtrl"] = *c.ctrl;
        if (c.throwing)
            host->onCall = [t = std::string(c.throwing)](const std::string& call) {
                if (call == t) throw std::runtime_error("view broke");
            };
        engine::Log::Capture log;
        UIProxy* proxy = open();
        world.step(0.1);
        panel->setActive(false);
        // Reactivating gives a second onEnable pair but no second onStart.
        panel->setActive(true);
        proxy->focus();
        proxy->lostFocus();
        // The step after destroy() belongs to the life under test; the expected calls end with a
        // disable pair and then a destroy pair.
        engine::destroy(panel);
        world.step(0.1);
        if (c.throwing) {
            // The controller's step after the failed one does not run.
            auto failed = std::find(host->calls.begin(), host->calls.end(), std::string(c.throwing));
            // The host records a call before its hook throws, so finding it proves that the step
            // was reached.
            ASSERT_NE(failed, host->calls.end()) << c.what;
            EXPECT_EQ(std::find(host->calls.begin(), host->calls.end(), "bagCtrl.onStart(bagCtrl)"), host->calls.end())
                << c.what;
        } else {
            EXPECT_EQ(host->calls, c.calls) << c.what;
            EXPECT_EQ(host->removed, c.removed) << c.what;
        }
        if (c.line) {
            // Exactly one line, although the life goes on with focus, deactivation and destruction
            // after the failure.
            EXPECT_EQ(log.count(c.line), 1u) << c.what;
        }
    }
}

TEST_F(UIProxyTest, AMissingViewClassIsLoggedAndTheDestroyReleasesItsReference) {
    // The capture has to start before open(), which already logs the missing view.
    engine::Log::Capture log;
    UIProxy* proxy = open();
    EXPECT_EQ(log.count("bag TableView is null"), 1u);
    EXPECT_EQ(proxy->view, nullptr);

    // Only the view class is added, so this second proxy gets a view and no controller.
    host->classes["bagView"] = all();
    GameObject* other = GameObject::createRect("bag");
    UIProxy* half = other->addComponent<UIProxy>();
    // A weak pointer watches the handle without owning it; it expires only when every owner, the
    // proxy included, has let go.
    std::weak_ptr<engine::ScriptHandle> view = half->view;
    EXPECT_FALSE(view.expired());
    engine::destroyNow(other);
    EXPECT_TRUE(view.expired()) << "the view reference is released";
}

TEST_F(UIProxyTest, RefreshRunsAfterEachFrameBetweenBeginAndEnd) {
    struct Counting : UIRefresh {
        int n = 0;
        void refresh() override { ++n; }
    };
    auto* r = GameObject::create("list")->addComponent<Counting>();
    world.step(0.1);
    r->beginRefresh();
    // Of the four steps only the two between beginRefresh and endRefresh count, so n ends at 2.
    world.step(0.1);
    world.step(0.1);
    r->endRefresh();
    world.step(0.1);
    EXPECT_EQ(r->n, 2);
}
