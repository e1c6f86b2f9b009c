/*
 * Exercises UIManager with panels loaded from generated archives, while a fake script host records
 * the script calls. The fixture prepares the loader, the archives and a UIRoot canvas; each test
 * then obtains the manager, which looks for that root. A panel opened with show() arrives some
 * frames later, whereas showSync() has it in place on return, so tests of pending loads advance
 * frames between request and check. Results are read from the manager's own tables, the object
 * hierarchy, the loaded bundles and the log.
 */
#include "ui/ui_manager.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../resources/resource_fixture.h"
#include "fake_script_host.h"
#include "platform/engine/rect_transform.h"
#include "resources/common_resource.h"
#include "resources/ui_resource.h"
#include "ui/ui_coordinate_convertor.h"
#include "ui/ui_proxy.h"

using engine::GameObject;
using engine::RectTransform;
using UI::UIManager;

namespace {

// Builds the JSON of a 200 by 100 panel. Both strings are inserted unescaped, so they must not
// contain quotes or backslashes. The tag selects the layer: UITop and UIBottom go to those layers,
// and the default ends up in the middle one.
std::string panel(const std::string& name, const std::string& tag = "Untagged") {
    return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "rect": {"sizeDelta": [200, 100]}})";
}

// Leaves the manager uncreated, because some tests must change the scene or the archives before it
// starts.
class UIManagerTest : public ResourceFixture {
protected:
    UIManagerTest() {
        host_ = std::make_shared<ui_test::FakeScriptHost>();
        host_->anyClass = true;
        UI::UIScriptHost::install(host_);
        ui = loader<UIResource>();
        for (const char* n : {"main", "shop", "bag", "slow", "other", "again"}) addPanel(n);
        // Must follow the loop above, which already stored untagged versions of shop and bag under
        // the same paths. The layer test depends on these tagged ones.
        install.archive("ui/panel/shop.ab", {{"shop.prefab", panel("shop", "UITop")}});
        install.archive("ui/panel/bag.ab", {{"bag.prefab", panel("bag", "UIBottom")}});
        uiRoot = GameObject::createRect("UIRoot");
        uiRoot->addComponent<engine::ui::Canvas>();
    }

    // The archive path and the prefab inside it both derive from the panel name, which is how
    // show(name) finds them.
    void addPanel(const std::string& name) {
        install.archive("ui/panel/" + name + ".ab", {{name + ".prefab", panel(name)}});
    }
    // Call this only after the setup that the manager reads at its start: the root template for
    // the layer test, or the removal of UIRoot for the last one.
    UIManager* manager() { return VantorSingleton<UIManager>::create(); }
    // Gives null for a transform that is not a RectTransform.
    static RectTransform* rectOf(engine::Transform* t) { return dynamic_cast<RectTransform*>(t); }
    // Names in sibling order, which the tests use to check what lies behind what.
    std::vector<std::string> childNames(engine::Transform* t) {
        std::vector<std::string> out;
        for (auto* c : t->children()) out.push_back(c->name());
        return out;
    }

    std::shared_ptr<ui_test::FakeScriptHost> host_;
    UIResource* ui = nullptr;
    GameObject* uiRoot = nullptr;
};

}  // namespace

TEST_F(UIManagerTest, LayersStretchOverTheRootBehindTheRootTemplatesChildren) {
    // The template and its loader have to be in place before manager() is called; otherwise the
    // manager uses UIRoot itself as its root, as the next test shows.
    install.archive("scriptprefab.ab",
                    {{"ua_default.prefab",
                      R"({"name": "ua", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                             "children": [{"name": "hud", "rect": {}}]})"}});
    loader<CommonResource>();
    UIManager* m = manager();
    EXPECT_EQ(m->Canvas.get(), uiRoot->getComponent<engine::ui::Canvas>());
    EXPECT_NE(uiRoot->getComponent<UI::UICoordinateConvertor>(), nullptr);
    ASSERT_NE(m->root.get(), nullptr);
    EXPECT_EQ(m->root->name(), "ua");
    EXPECT_EQ(m->root->parent(), uiRoot->transform());
    // The layers come before the template's own child, so hud is drawn over all of them.
    EXPECT_EQ(childNames(m->root.get()), (std::vector<std::string>{"Bottom", "Middle", "Top", "hud"}));
    for (int i = 0; i < UIManager::Count; ++i) {
        RectTransform* layer = m->layerParents[size_t(i)].get();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->rect(), rectOf(uiRoot->transform())->rect());
        // The rectangle is relative to a centred pivot: a 1280 by 720 canvas starts at -640, -360.
        EXPECT_EQ(layer->rect(), (engine::Rect{-640, -360, 1280, 720}));
        EXPECT_EQ(layer->localScale(), glm::vec3(1));
    }
}

TEST_F(UIManagerTest, PanelsGoToTheLayerOfTheirTagUnderTheirExactName) {
    UIManager* m = manager();
    EXPECT_EQ(m->root.get(), uiRoot->transform()) << "no root template";
    // shop is opened first, which makes its onAwake the first recorded script call below.
    for (const char* n : {"shop", "bag", "main"}) m->showSync(n);
    GameObject* shop = m->get("shop");
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->transform()->parent(), m->layerParents[UIManager::Top].get());
    EXPECT_EQ(m->get("bag")->transform()->parent(), m->layerParents[UIManager::Bottom].get());
    EXPECT_EQ(m->get("main")->transform()->parent(), m->layerParents[UIManager::Middle].get());
    EXPECT_EQ(childNames(m->layerParents[UIManager::Middle].get()), std::vector<std::string>{"main"});
    ASSERT_NE(shop->getComponent<UIProxy>(), nullptr);
    EXPECT_EQ(host_->calls.front(), "shopView.onAwake(shopView)") << "the proxy saw the final name";
    // The panel keeps its own size instead of stretching with the layer: 200 by 100 around the
    // centre starts at -100, -50.
    EXPECT_EQ(rectOf(shop->transform())->rect(), (engine::Rect{-100, -50, 200, 100}));
}

TEST_F(UIManagerTest, ShowOfADeactivatedPanelReplacesItAndDropsTheNewCallback) {
    UIManager* m = manager();
    m->showSync("main");
    m->showSync("other");
    GameObject* main = m->get("main");
    main->setActive(false);
    EXPECT_TRUE(m->isShow("main")) << "inactive panels count as shown";
    // The tag is read again on each show, so the existing panel moves from the middle layer to the
    // top one.
    main->setTag("UITop");
    int calls = 0;
    m->show("main", [&] { ++calls; });
    frames(3);
    // The panel is already loaded, so this show only reactivates and moves it. The callback is not
    // run, not even in later frames.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(main->activeSelf());
    EXPECT_EQ(main->transform()->parent(), m->layerParents[UIManager::Top].get());
    m->get("other")->setTag("UITop");
    m->show("other");
    // Showing main again makes it the last sibling. The top layer held main, then other, and now
    // holds other, then main, so main is in front.
    m->show("main");
    EXPECT_EQ(childNames(m->layerParents[UIManager::Top].get()), (std::vector<std::string>{"other", "main"}));
    // Repeated shows must not attach a second proxy to the same object.
    EXPECT_EQ(main->getComponents<UIProxy>().size(), 1u);
}

TEST_F(UIManagerTest, SecondShowWhileLoadingIsLoggedAndOnlyTheFirstCallbackRuns) {
    UIManager* m = manager();
    std::vector<std::string> order;
    m->show("slow", [&] { order.push_back("first"); });
    m->show("slow", [&] { order.push_back("second"); });
    EXPECT_TRUE(log.contains("此面板正在被打开：name:slow"));
    // A panel that is still loading does not count as shown; it is listed in opening until the
    // load ends.
    EXPECT_FALSE(m->isShow("slow"));
    frames(4);
    EXPECT_EQ(order, std::vector<std::string>{"first"});
    EXPECT_EQ(m->uis[1].size(), 1u);
    EXPECT_TRUE(m->opening.empty());

    bool called = false;
    m->showSync("main", [&] { called = true; });
    EXPECT_TRUE(called) << "showSync calls back before it returns";
}

TEST_F(UIManagerTest, CloseCancelsALoadAndCloseAllCancelsEveryOne) {
    UIManager* m = manager();
    m->show("slow", [] { FAIL() << "cancelled"; });
    m->close("slow");
    frames(4);
    // Written when the cancelled load completes, not by close() itself, so the frames before this
    // check are needed.
    EXPECT_EQ(log.count("此面板已经被终结:  name:slow"), 1u);
    EXPECT_FALSE(m->isShow("slow"));
    m->show("slow");
    frames(4);
    EXPECT_TRUE(m->isShow("slow")) << "a later show loads anew";

    m->showSync("main");
    m->show("other");
    m->show("shop");
    // At this point main is shown while other and shop are still loading, so this covers both
    // states in one call.
    m->closeAll();
    EXPECT_TRUE(m->uis.empty());
    frames(4);
    std::vector<std::string> terminated;
    for (const auto& t : log.texts())
        if (t.find("此面板已经被终结") != std::string::npos) terminated.push_back(t);
    // The log still holds the cancellation of slow from the start of the test. The other two
    // follow in the order they were requested.
    EXPECT_EQ(terminated, (std::vector<std::string>{"此面板已经被终结:  name:slow", "此面板已经被终结:  name:other",
                                                    "此面板已经被终结:  name:shop"}));
    EXPECT_FALSE(m->isShow("main"));
    EXPECT_EQ(ui->systemBundles().count("ui/panel/main.ab"), 0u) << "templates released";

    // The first load's completion belongs to the cancelled request: one panel, the second callback.
    std::vector<std::string> order;
    m->show("again", [&] { order.push_back("first"); });
    m->close("again");
    m->show("again", [&] { order.push_back("second"); });
    frames(4);
    EXPECT_EQ(order, std::vector<std::string>{"second"});
    EXPECT_EQ(log.count("此面板已经被终结:  name:again"), 1u);
    EXPECT_EQ(m->uis[1].size(), 1u);
}

TEST_F(UIManagerTest, AMissingTemplateBlocksItsNameUntilClosed) {
    UIManager* m = manager();
    m->show("ghost");
    frames(3);
    EXPECT_EQ(log.count("面板并不存在！:ghost"), 1u);
    // The name stays in opening after the failed load, so the next show is answered as if a load
    // were running. close() removes it, and showSync then tries again and logs the second error.
    EXPECT_EQ(m->opening, std::vector<std::string>{"ghost"});
    m->show("ghost");
    EXPECT_TRUE(log.contains("此面板正在被打开：name:ghost"));
    m->close("ghost");
    EXPECT_TRUE(m->opening.empty());
    m->showSync("ghost");
    EXPECT_EQ(log.count("面板并不存在！:ghost"), 2u);
}

TEST_F(UIManagerTest, ClosingDestroysAtTheEndOfTheFrameAndReleasesTheTemplate) {
    UIManager* m = manager();
    m->showSync("main");
    GameObject* main = m->get("main");
    // The Ref turns false once the object is destroyed, so the test can ask about it without
    // touching a dangling pointer.
    engine::Ref<GameObject> ref(main);
    m->close("nothing");  // neither shown nor loading
    EXPECT_EQ(ui->systemBundles().count("ui/panel/main.ab"), 1u);
    m->close("main");
    EXPECT_FALSE(m->isShow("main"));
    EXPECT_TRUE(ref) << "destroyed at the end of the frame";
    // The bundle goes at once, while the panel object itself lives until the frame ends.
    EXPECT_EQ(ui->systemBundles().count("ui/panel/main.ab"), 0u);
    frames(1);
    EXPECT_FALSE(ref);
}

TEST_F(UIManagerTest, NamesAreCheckedAndRetiredEntryPointsThrow) {
    UIManager* m = manager();
    // Drops whatever the setup has logged, so that the count below covers just the four calls with
    // an empty name.
    log.clear();
    EXPECT_FALSE(m->isShow(""));
    m->show("");
    m->close("");
    EXPECT_EQ(m->createLayerParent(""), nullptr);
    EXPECT_EQ(log.count("name is null"), 4u);
    // Caught by hand instead of with EXPECT_THROW because the message matters too: it ends with
    // the requested panel name.
    try {
        m->showUI("login");
        FAIL();
    } catch (const engine::NotSupportedError& e) {
        EXPECT_STREQ(e.what(), "2017.10.26-log:该接口已经失效。请更改调用方式  login");
    }
    EXPECT_THROW(m->getUI<UIProxy>("x"), engine::NotSupportedError);
    EXPECT_THROW(m->showUIByLayer("x", UIManager::Top), engine::NotSupportedError);
}

TEST_F(UIManagerTest, WithoutAUIRootOneErrorAndPanelsStillOpen) {
    // Has to happen before manager() is called, since the manager looks for the root when it is
    // created.
    engine::destroyNow(uiRoot);
    UIManager* m = manager();
    EXPECT_EQ(log.count("UIRoot"), 1u);
    m->showSync("main");
    EXPECT_TRUE(m->isShow("main"));
}
