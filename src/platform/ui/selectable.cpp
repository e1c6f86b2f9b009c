/*
 * Pointer and selection events set three flags, and the visible state is worked out from them on
 * demand instead of being stored. Selection goes through the current event system, while
 * hasSelection_ changes only in the select and deselect handlers and on disable. Template loading
 * covers the interactable flag and the transition.
 */
#include "platform/ui/selectable.h"

#include "platform/ui/event_system.h"

namespace engine::ui {

std::string transitionName(Transition t) {
    switch (t) {
        case Transition::None: return "None";
        case Transition::ColorTint: return "ColorTint";
        case Transition::SpriteSwap: return "SpriteSwap";
        case Transition::Animation: return "Animation";
    }
    // Reached only by a value outside the enumeration, which prints as its number.
    return std::to_string(int(t));
}

// Order is priority: a control that is held, selected and hovered reports Pressed, and a
// non-interactable one reports Disabled whatever its flags.
SelectionState Selectable::currentSelectionState() const {
    if (!isInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::select() {
    EventSystem* es = EventSystem::current();
    if (!es || es->alreadySelecting()) return;
    es->setSelectedGameObject(gameObject());
}

// The press is recorded even when not interactable, though selection is not requested then; the
// state still reads Disabled.
void Selectable::OnPointerDown(const PointerEventPtr& e) {
    if (isInteractable()) {
        if (EventSystem* es = EventSystem::current()) es->setSelectedGameObject(gameObject(), e);
    }
    pointerDown_ = true;
}

void Selectable::OnPointerUp(const PointerEventPtr& e) { pointerDown_ = false; }
void Selectable::OnPointerEnter(const PointerEventPtr& e) { pointerInside_ = true; }
void Selectable::OnPointerExit(const PointerEventPtr& e) { pointerInside_ = false; }
void Selectable::OnSelect(const BaseEventPtr& e) { hasSelection_ = true; }
void Selectable::OnDeselect(const BaseEventPtr& e) { hasSelection_ = false; }

void Selectable::onDisable() {
    pointerInside_ = false;
    pointerDown_ = false;
    hasSelection_ = false;
}

void Selectable::fields(FieldIO& io) {
    io("interactable", interactable_);
    // Goes through an int so that the range is checked before the number becomes a Transition.
    int t = static_cast<int>(transition_);
    io("transition", t);
    if (t >= 0 && t <= 3) transition_ = static_cast<Transition>(t);
    else fields::reject("transition", "field transition must be 0..3");
}

}  // namespace engine::ui
