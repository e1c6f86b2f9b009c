#include "ui/ui_proxy.h"

#include <memory>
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
    ~UIProxyTest() override { UI::UIScriptHost::install(nullptr); }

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

TEST_F(UIProxyTest, ForwardsThePanelLifecycleViewFirst) {
    classes(all(), all());
    UIProxy* proxy = open();
    world.step(0.1);
    panel->setActive(false);
    panel->setActive(true);
    proxy->focus();
    proxy->lostFocus();
    engine::destroy(panel);
    world.step(0.1);
    EXPECT_EQ(host->calls, (Calls{"bagView.onAwake(bagView)", "bagCtrl.onAwake(bagCtrl)", "bagView.onEnable(bagView)",
                                  "bagCtrl.onEnable(bagCtrl)", "bagView.onStart(bagView)", "bagCtrl.onStart(bagCtrl)",
                                  "bagView.onDisable(bagView)", "bagCtrl.onDisable(bagCtrl)",
                                  "bagView.onEnable(bagView)", "bagCtrl.onEnable(bagCtrl)", "bagCtrl.onFocus(bagView)",
                                  "bagCtrl.onLostFocus(bagView)", "bagView.onDisable(bagView)",
                                  "bagCtrl.onDisable(bagCtrl)", "bagView.onDestroy(bagView)",
                                  "bagCtrl.onDestroy(bagCtrl)"}));
    EXPECT_EQ(host->removed, (Calls{"bagView", "bagCtrl"}));
}

TEST_F(UIProxyTest, LinksViewControllerAndPanel) {
    classes({}, {});
    UIProxy* proxy = open();
    auto& view = ui_test::FakeScriptHost::table(proxy->view);
    auto& ctrl = ui_test::FakeScriptHost::table(proxy->ctrl);
    EXPECT_EQ(view.refs.at("ctrl").lock(), proxy->ctrl);
    EXPECT_EQ(ctrl.refs.at("view").lock(), proxy->view);
    for (auto* t : {&view, &ctrl}) {
        EXPECT_EQ(t->objects.at("gameObject"), panel);
        EXPECT_EQ(t->transforms.at("transform"), panel->transform());
    }
    EXPECT_TRUE(host->calls.empty()) << "missing functions are skipped";
}

TEST_F(UIProxyTest, AViewWithoutOnStartLeavesOnlyTheControllers) {
    classes({"onAwake"}, {"onStart"});
    open();
    world.step(0.1);
    EXPECT_EQ(host->calls, (Calls{"bagView.onAwake(bagView)", "bagCtrl.onStart(bagCtrl)"}));
}

TEST_F(UIProxyTest, AMissingControllerClassStopsEverything) {
    host->classes["bagView"] = all();
    engine::Log::Capture log;
    UIProxy* proxy = open();
    engine::Ref<UIProxy> ref(proxy);
    world.step(0.1);
    panel->setActive(false);
    engine::destroy(panel);
    world.step(0.1);
    EXPECT_EQ(log.count(" TableCtrl is null"), 1u);
    EXPECT_EQ(log.count("bag TableCtrl is null"), 1u);
    EXPECT_EQ(log.count("TableView"), 0u);
    EXPECT_TRUE(host->calls.empty());
    EXPECT_TRUE(host->removed.empty());
}

TEST_F(UIProxyTest, AMissingViewClassIsLoggedAndTheDestroyReleasesItsReference) {
    engine::Log::Capture log;
    UIProxy* proxy = open();
    EXPECT_EQ(log.count("bag TableView is null"), 1u);
    EXPECT_EQ(proxy->view, nullptr);

    host->classes["bagView"] = all();
    GameObject* other = GameObject::createRect("bag");
    UIProxy* half = other->addComponent<UIProxy>();
    std::weak_ptr<engine::ScriptHandle> view = half->view;
    EXPECT_FALSE(view.expired());
    engine::destroyNow(other);
    EXPECT_TRUE(view.expired()) << "the view reference is released";
}

TEST_F(UIProxyTest, ScriptErrorsReachTheFrameGuard) {
    classes(all(), all());
    host->onCall = [](const std::string& c) {
        if (c == "bagView.onStart(bagView)") throw std::runtime_error("view broke");
    };
    open();
    engine::Log::Capture log;
    world.step(0.1);
    EXPECT_TRUE(log.contains("view broke"));
    EXPECT_EQ(host->calls.back(), "bagView.onStart(bagView)") << "the controller's step does not run";
}

TEST_F(UIProxyTest, RefreshRunsAfterEachFrameBetweenBeginAndEnd) {
    struct Counting : UIRefresh {
        int n = 0;
        void refresh() override { ++n; }
    };
    auto* r = GameObject::create("list")->addComponent<Counting>();
    world.step(0.1);
    r->beginRefresh();
    world.step(0.1);
    world.step(0.1);
    r->endRefresh();
    world.step(0.1);
    EXPECT_EQ(r->n, 2);
}
