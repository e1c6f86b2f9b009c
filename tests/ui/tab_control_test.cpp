/*
 * Tabs and pages are operated by invoking their buttons' onClick directly, without a canvas or
 * pointers. A tab control gets its entries first and wires them in Luanch, which also selects the
 * first; from then on a click selects one entry and deselects the rest. The page control keeps a
 * page number within 1 to the page count, shows it as "current/pages" and reports changes through
 * a callback. Its fixture builds on the tab fixture, which owns the world.
 */
#include "ui/tab_control.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

using engine::GameObject;
using engine::ui::Button;
using engine::ui::Text;
using UI::Component::PageControl;

namespace {

// The tests' own view of one tab. The control is given just the button and the panel, so it has to
// reach the caption and the line from the button's object.
struct Tab {
    Button* button;
    Text* caption;
    GameObject* line;   // may be null
    GameObject* panel;  // may be null
};

class TabControlTest : public ::testing::Test {
protected:
    Tab tab(const std::string& name, bool withLine, bool withPanel) {
        GameObject* o = GameObject::createRect(name);
        Tab t{o->addComponent<Button>(), nullptr, nullptr, nullptr};
        GameObject* label = GameObject::createRect("Label");
        label->transform()->setParent(o->transform());
        t.caption = label->addComponent<Text>();
        if (withLine) {
            // The marker starts active, so a control that has not run yet leaves it visible, even
            // on tabs that are not selected.
            t.line = GameObject::create("Line");
            t.line->transform()->setParent(o->transform());
        }
        if (withPanel) t.panel = GameObject::create(name + "Panel");
        return t;
    }
    void add(TabControl* c, const Tab& t) {
        c->AddEntry(TabControlPanel{engine::Ref<GameObject>(t.panel), engine::Ref<Button>(t.button)});
    }
    static void expectSelected(const Tab& t, bool selected) {
        // The selected tab cannot be clicked again; the others can.
        EXPECT_EQ(t.button->interactable(), !selected);
        EXPECT_EQ(t.caption->color(), selected ? engine::Color(1, 1, 1, 1) : engine::Color(0.5f, 0.5f, 0.5f, 1));
        if (t.line) {
            EXPECT_EQ(t.line->activeSelf(), selected);
        }
        if (t.panel) {
            EXPECT_EQ(t.panel->activeSelf(), selected);
        }
    }

    engine::World world;
};

TEST_F(TabControlTest, LuanchSelectsTheFirstAndClicksSwitchTabsWithOrWithoutPanel) {
    auto* control = GameObject::create("tabs")->addComponent<TabControl>();
    Tab a = tab("a", true, true), b = tab("b", true, false), c = tab("c", false, true);
    for (const Tab* t : {&a, &b, &c}) add(control, *t);

    // AddEntry stores the entry but adds no click handler, so this click changes nothing.
    b.button->onClick.invoke();  // not wired yet
    EXPECT_TRUE(b.button->interactable());
    EXPECT_TRUE(b.line->activeSelf());

    control->Luanch();
    expectSelected(a, true);
    expectSelected(b, false);
    expectSelected(c, false);

    b.button->onClick.invoke();
    expectSelected(a, false);
    expectSelected(b, true);  // no panel: caption, marker and clickability still change
    expectSelected(c, false);

    control->Luanch();  // wired twice: two handlers, same result
    // Luanch does not remove the handler of the first call. Both handlers select the same tab, and
    // selecting it twice ends in the same state.
    EXPECT_EQ(c.button->onClick.runtimeCount(), 2u);
    c.button->onClick.invoke();
    expectSelected(a, false);
    expectSelected(b, false);
    expectSelected(c, true);
}

TEST_F(TabControlTest, ATabControlPanelIsItsTabAndItsPanelTogether) {
    auto* control = GameObject::create("tabs")->addComponent<TabControl>();
    Tab a = tab("a", false, true);
    GameObject* second = GameObject::create("secondPanel");
    const TabControlPanel first{engine::Ref<GameObject>(a.panel), engine::Ref<Button>(a.button)};
    const TabControlPanel other{engine::Ref<GameObject>(second), engine::Ref<Button>(a.button)};
    control->AddEntry(first);
    control->AddEntry(other);
    // Both entries share one button, so comparing the button alone would select both panels.
    control->SelectTab(other);  // one tab over two panels: only the entry with both is selected
    EXPECT_FALSE(a.panel->activeSelf());
    EXPECT_TRUE(second->activeSelf());
}

TEST_F(TabControlTest, LuanchOnAnEmptyControlDoesNothing) {
    auto* control = GameObject::create("tabs")->addComponent<TabControl>();
    // This tab is never added to the control, so Luanch must leave it as it was created.
    Tab a = tab("a", true, true);
    control->Luanch();
    EXPECT_TRUE(a.button->interactable());
    EXPECT_TRUE(a.line->activeSelf());
    EXPECT_EQ(a.button->onClick.runtimeCount(), 0u);

    // Null references in an entry are tolerated: Luanch skips the parts that are absent.
    control->AddEntry({});
    control->Luanch();  // an entry without tab or panel
    control->Init();
    // Init empties the entry list, so entries have to be added after it.
    EXPECT_TRUE(control->entries.empty());
}

class PageControlTest : public TabControlTest {
protected:
    PageControlTest() {
        GameObject* o = GameObject::create("pages");
        o->setActive(false);  // fields first, as a template fills them
        page = o->addComponent<PageControl>();
        pre = GameObject::create("pre")->addComponent<Button>();
        next = GameObject::create("next")->addComponent<Button>();
        text = GameObject::createRect("text")->addComponent<Text>();
        page->buttonToPre = engine::Ref<Button>(pre);
        page->buttonToNext = engine::Ref<Button>(next);
        page->pageText = engine::Ref<Text>(text);
        // Set before activation, yet nothing is recorded by then or by setPages(5): the page stays
        // 1, and only the text changes.
        page->onPageChanged = [this](int p) { changes.push_back(p); };
        o->setActive(true);
    }
    PageControl* page;
    Button* pre;
    Button* next;
    Text* text;
    std::vector<int> changes;
};

TEST_F(PageControlTest, PagesWrapAroundAndEveryAssignmentRaisesTheChange) {
    EXPECT_EQ(text->text(), "1/1");
    page->setPages(5);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(text->text(), "1/5");

    // The steps run one after another on the same control, so each starts from the page and count
    // the one before left, and their order matters. "pages 0" raises nothing because the step
    // before it put the page at 1.
    struct Step {
        const char* what;
        int arg;
        const char* text;
        std::vector<int> changes;
    } steps[] = {
        {"pre", 0, "5/5", {5}},                                // previous from page 1 wraps to the last
        {"next", 0, "1/5", {1}},                               // next from the last wraps to 1
        {"current", 1, "1/5", {1}},                            // same page: raised again
        {"current", 9, "1/5", {1}},                            // above pages: 1
        {"current", -3, "5/5", {5}},                           // 0 or less: pages
        {"current", 7, "1/5", {1}},  {"pages", 0, "1/1", {}},  // at least 1; current 1 fits
        {"pages", 9, "1/9", {}},     {"current", 7, "7/9", {7}},
        {"pages", 3, "3/3", {3}},  // current beyond: moves to the new last page
    };
    for (const auto& s : steps) {
        changes.clear();
        std::string what = s.what;
        // The button steps ignore arg, which is there for the two setters.
        if (what == "pre") pre->onClick.invoke();
        else if (what == "next") next->onClick.invoke();
        else if (what == "current") page->setCurrent(s.arg);
        else page->setPages(s.arg);
        EXPECT_EQ(text->text(), s.text) << what << " " << s.arg;
        EXPECT_EQ(changes, s.changes) << what << " " << s.arg;
    }
}

}  // namespace
