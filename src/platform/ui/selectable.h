// engine::ui::Selectable: the base of interactive controls; what the sprite-swap transition needs
// of it: the transition mode and the sprites of the selection states.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/ui/sprite.h"

namespace engine::ui {

enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };

// "None", "ColorTint", "SpriteSwap", "Animation".
std::string transitionName(Transition t);

struct SpriteState {
    std::shared_ptr<Sprite> highlightedSprite;
    std::shared_ptr<Sprite> pressedSprite;
    std::shared_ptr<Sprite> disabledSprite;
};

class Selectable : public Component {
public:
    Transition transition() const { return transition_; }
    void setTransition(Transition t) { transition_ = t; }
    // Copied in and out, as the platform's value type is.
    SpriteState spriteState() const { return spriteState_; }
    void setSpriteState(SpriteState s) { spriteState_ = std::move(s); }

private:
    Transition transition_ = Transition::ColorTint;
    SpriteState spriteState_;
};

}  // namespace engine::ui
