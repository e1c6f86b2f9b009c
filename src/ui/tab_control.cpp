/*
 * Switches between tabs and their panels, and steps a page number with wrap-around. Tab clicks end
 * in SelectTab, which sets the look of every entry anew from the chosen one, so no selected index
 * is kept. Page buttons end in setCurrent, which corrects the number, updates the text and reports
 * the page. The button listeners hold a reference to their control and do nothing once it is gone.
 */
#include "ui/tab_control.h"

#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace {

bool sameEntry(const TabControlPanel& a, const TabControlPanel& b) {
    return a.Tab.get() == b.Tab.get() && a.Panel.get() == b.Panel.get();
}

engine::GameObject* lineOf(engine::ui::Button* tab) {
    for (engine::GameObject* c : tab->gameObject()->childObjects())
        if (c->name() == "Line") return c;
    return nullptr;
}

engine::ui::Text* captionOf(engine::ui::Button* tab) { return tab->getComponentInChildren<engine::ui::Text>(); }

}  // namespace

// The entries must be filled in first, as tabs added later get no listener from here. Each run
// adds the listeners again, so it is meant to run once per set of buttons.
void TabControl::Luanch() {
    for (const auto& e : entries) AddButtonListener(e);
    if (!entries.empty()) SelectTab(entries.front());
}

void TabControl::AddButtonListener(const TabControlPanel& entry) {
    engine::ui::Button* tab = entry.Tab.get();
    if (!tab) return;
    engine::Ref<TabControl> self(this);
    // The listener keeps its own copy of the entry, matched by tab and panel, so the order of the
    // list may change later.
    tab->onClick.addListener([self, entry] {
        if (TabControl* c = self.get()) c->SelectTab(entry);
    });
}

// An entry that is not in the list deselects them all. A panel shared by two entries ends in the
// state the later one gives it.
void TabControl::SelectTab(const TabControlPanel& selectedEntry) {
    for (const auto& e : entries) {
        bool selected = sameEntry(e, selectedEntry);
        if (engine::ui::Button* tab = e.Tab.get()) {
            tab->setInteractable(!selected);
            if (engine::ui::Text* caption = captionOf(tab))
                caption->setColor(selected ? engine::Color{1, 1, 1, 1} : engine::Color{0.5f, 0.5f, 0.5f, 1});
            if (engine::GameObject* line = lineOf(tab)) line->setActive(selected);
        }
        if (engine::GameObject* panel = e.Panel.get()) panel->setActive(selected);
    }
}

namespace UI::Component {

void PageControl::setCurrent(int value) {
    // With 5 pages, 0 gives 5 and 6 gives 1. This is no modulo: 9 also gives 1, not 4.
    if (value <= 0) value = _pages;
    else if (value > _pages) value = 1;
    _current = value;
    refreshText();
    // Runs even when the page stays the same, as when stepping on with a single page.
    if (onPageChanged) onPageChanged(_current);
}

void PageControl::setPages(int value) {
    _pages = value <= 1 ? 1 : value;
    // _pages is set first because setCurrent checks against it. On page 5, a cut to 3 pages moves
    // to page 3 and reports it; without such a move only the text changes.
    if (_current > _pages) setCurrent(_pages);
    else refreshText();
}

void PageControl::refreshText() {
    if (engine::ui::Text* t = pageText.get()) t->setText(std::to_string(_current) + "/" + std::to_string(_pages));
}

void PageControl::awake() {
    engine::Ref<PageControl> self(this);
    if (engine::ui::Button* next = buttonToNext.get())
        next->onClick.addListener([self] {
            if (PageControl* p = self.get()) p->setCurrent(p->current() + 1);
        });
    if (engine::ui::Button* pre = buttonToPre.get())
        pre->onClick.addListener([self] {
            if (PageControl* p = self.get()) p->setCurrent(p->current() - 1);
        });
    refreshText();
}

}  // namespace UI::Component

void TabControl::fields(engine::FieldIO& io) {
    io.custom(
        "entries",
        [this, &io](const nlohmann::json& v) {
            if (!v.is_array()) throw engine::FormatError("field entries must be an array");
            // Filled aside and moved in at the end, so an entry that throws leaves the old list
            // whole.
            std::vector<TabControlPanel> read;
            for (auto& e : v) {
                if (!e.is_object()) throw engine::FormatError("a tab entry must be an object");
                engine::FieldIO in(e, io.root());
                TabControlPanel entry;
                in.object("Panel", entry.Panel).component("Tab", entry.Tab);
                read.push_back(std::move(entry));
            }
            entries = std::move(read);
        },
        [this, &io] {
            nlohmann::json a = nlohmann::json::array();
            for (auto& e : entries) {
                engine::FieldIO out(io.root());
                out.object("Panel", e.Panel).component("Tab", e.Tab);
                a.push_back(out.written());
            }
            return a;
        });
}

namespace UI::Component {

void PageControl::fields(engine::FieldIO& io) {
    io.component("buttonToPre", buttonToPre).component("pageText", pageText).component("buttonToNext", buttonToNext);
    // Both numbers are stored directly, not through the setters, so reading a template does not
    // run onPageChanged.
    io.prop<int>(
        "pages", [this] { return _pages; }, [this](int v) { _pages = v; });
    io.prop<int>(
        "current", [this] { return _current; }, [this](int v) { _current = v; });
}

}  // namespace UI::Component
