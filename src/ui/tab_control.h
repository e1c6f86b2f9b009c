// TabControl: tab buttons, each paired with a content object. Selecting a tab shows its content,
// hides the others and marks it (white caption, its "Line" child shown, not clickable); the
// others get a grey caption, no "Line" and stay clickable. Nothing is wired until Luanch, which
// wires every tab (again on each call) and selects the first.
// PageControl: "current/pages" in a text, previous and next buttons that wrap around, and
// onPageChanged on every assignment of current. It wires its buttons when created.
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/serialized_fields.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

struct TabControlPanel {
    engine::Ref<engine::GameObject> Panel;
    engine::Ref<engine::ui::Button> Tab;
};

// Template fields: "entries": [{"Panel": path, "Tab": path of the tab's button}].
class TabControl : public engine::Component, public engine::SerializedFields {
public:
    std::vector<TabControlPanel> entries;
    void fields(engine::FieldIO& io) override;

    void Init() { entries = {}; }
    void AddEntry(const TabControlPanel& entry) { entries.push_back(entry); }
    virtual void Luanch();
    void AddButtonListener(const TabControlPanel& entry);
    void SelectTab(const TabControlPanel& selectedEntry);
};

namespace UI::Component {

// Template fields: "buttonToPre", "pageText", "buttonToNext" (paths), "pages", "current".
class PageControl : public engine::Component, public engine::SerializedFields {
public:
    void fields(engine::FieldIO& io) override;
    engine::Ref<engine::ui::Button> buttonToPre;
    engine::Ref<engine::ui::Text> pageText;
    engine::Ref<engine::ui::Button> buttonToNext;
    std::function<void(int)> onPageChanged;

    int pages() const { return _pages; }
    void setPages(int value);
    int current() const { return _current; }
    void setCurrent(int value);
    void refreshText();

protected:
    void awake() override;

private:
    int _pages = 1;
    int _current = 1;
};

}  // namespace UI::Component
