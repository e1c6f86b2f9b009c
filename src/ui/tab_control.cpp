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

void TabControl::Luanch() {
    for (const auto& e : entries) AddButtonListener(e);
    if (!entries.empty()) SelectTab(entries.front());
}

void TabControl::AddButtonListener(const TabControlPanel& entry) {
    engine::ui::Button* tab = entry.Tab.get();
    if (!tab) return;
    engine::Ref<TabControl> self(this);
    tab->onClick.addListener([self, entry] {
        if (TabControl* c = self.get()) c->SelectTab(entry);
    });
}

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
    if (value <= 0) value = _pages;
    else if (value > _pages) value = 1;
    _current = value;
    refreshText();
    if (onPageChanged) onPageChanged(_current);
}

void PageControl::setPages(int value) {
    _pages = value <= 1 ? 1 : value;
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
