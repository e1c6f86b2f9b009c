// engine::ui::Scrollbar: a handle position (value 0..1) and size along a direction.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace engine::ui {

class Scrollbar : public Selectable {
public:
    // Template fields: Selectable's, "direction" (0..3), "size", "numberOfSteps", "value",
    // "onValueChanged".
    void fields(FieldIO& io) override;
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Direction direction = Direction::LeftToRight;
    float size = 0.2f;
    int numberOfSteps = 0;
    UIEvent<float> onValueChanged;

    float value() const { return value_; }
    void setValue(float v) {
        float next = std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
        if (next == value_) return;
        value_ = next;
        onValueChanged.invoke(value_);
    }

private:
    float value_ = 0;
};

}  // namespace engine::ui
