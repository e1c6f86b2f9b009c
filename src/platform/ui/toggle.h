// engine::ui::Toggle: an on/off control; clicking or submitting flips isOn. In a group, turning
// one on turns the others off, and the last one stays on unless the group allows switching
// off. Template fields: Selectable's, "isOn", "onValueChanged" (persistent listeners) and
// "group" (path of the group's object below the template's root).
#pragma once

#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace engine::ui {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    UIEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on) { set(on, true); }
    void setIsOnWithoutNotify(bool on) { set(on, false); }
    ToggleGroup* group() const { return group_.get(); }
    void setGroup(ToggleGroup* g);

    void OnPointerClick(const PointerEventPtr& e) override { flip(); }
    void OnSubmit(const BaseEventPtr& e) override { flip(); }

    void fields(FieldIO& io) override;

protected:
    void onDestroy() override { setGroup(nullptr); }

private:
    void set(bool on, bool notify);
    void flip();

    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

class ToggleGroup : public Component, public assets::SerializedFields {
public:
    bool allowSwitchOff = false;

    // Turns every other toggle of the group off. ArgumentError for a toggle of another group.
    void notifyToggleOn(Toggle* toggle, bool sendCallback = true);
    void registerToggle(Toggle* t);
    void unregisterToggle(Toggle* t);
    bool anyTogglesOn() const;
    std::vector<Toggle*> activeToggles() const;
    std::vector<Toggle*> toggles() const;
    void setAllTogglesOff(bool sendCallback = true);

    // "allowSwitchOff".
    void fields(FieldIO& io) override;

private:
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine::ui
