// engine::ui::CanvasGroup: the alpha of a subtree of interface elements.
#pragma once

#include "platform/engine/component.h"

namespace engine::ui {

class CanvasGroup : public Component {
public:
    float alpha = 1;
};

}  // namespace engine::ui
