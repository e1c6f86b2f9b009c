// engine::ui::Selectable: the base of interactive controls: the interactable flag, the selection
// state that pointer and selection events drive, and the transition (for sprite swaps, the
// sprites of the states). Press, release and disable are overridable. Template fields:
// "interactable" (bool), "transition" (0..3).
#pragma once

#include <memory>
#include <string>

#include "platform/assets/object_tree.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/graphic.h"
#include "platform/ui/sprite.h"

namespace engine::ui {

enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };

// "None", "ColorTint", "SpriteSwap", "Animation".
std::string transitionName(Transition t);

enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

struct SpriteState {
    std::shared_ptr<Sprite> highlightedSprite;
    std::shared_ptr<Sprite> pressedSprite;
    std::shared_ptr<Sprite> disabledSprite;
};

class Selectable : public Component,
                   public assets::SerializedFields,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
public:
    Transition transition() const { return transition_; }
    void setTransition(Transition t) { transition_ = t; }
    // Copied in and out, as the platform's value type is.
    SpriteState spriteState() const { return spriteState_; }
    void setSpriteState(SpriteState s) { spriteState_ = std::move(s); }
    Ref<Graphic> targetGraphic;

    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    bool isInteractable() const { return interactable_; }
    SelectionState currentSelectionState() const;
    // Interactable, held down, and the pointer still over it.
    bool isPressed() const { return interactable_ && pointerDown_ && pointerInside_; }
    // Makes this object the event system's selected one.
    void select();

    void OnPointerDown(const PointerEventPtr& e) override;
    void OnPointerUp(const PointerEventPtr& e) override;
    void OnPointerEnter(const PointerEventPtr& e) override;
    void OnPointerExit(const PointerEventPtr& e) override;
    void OnSelect(const BaseEventPtr& e) override;
    void OnDeselect(const BaseEventPtr& e) override;
    void OnMove(const AxisEventPtr& e) override {}

    void fields(FieldIO& io) override;

protected:
    void onDisable() override;

private:
    Transition transition_ = Transition::ColorTint;
    SpriteState spriteState_;
    bool interactable_ = true;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool hasSelection_ = false;
};

}  // namespace engine::ui
