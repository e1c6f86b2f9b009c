#include "platform/ui/selectable.h"

namespace engine::ui {

std::string transitionName(Transition t) {
    switch (t) {
        case Transition::None: return "None";
        case Transition::ColorTint: return "ColorTint";
        case Transition::SpriteSwap: return "SpriteSwap";
        case Transition::Animation: return "Animation";
    }
    return std::to_string(int(t));
}

}  // namespace engine::ui
