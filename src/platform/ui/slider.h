// engine::ui::Slider: a bar control; the value runs from minValue to maxValue (0..1 by default).
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/engine/component.h"

namespace engine::ui {

class Slider : public Component {
public:
    float value() const { return value_; }
    // Clamped to the range; NaN reads as the minimum.
    void setValue(float v) {
        float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
        value_ = std::isnan(v) ? lo : std::clamp(v, lo, hi);
    }

    float minValue = 0;
    float maxValue = 1;

private:
    float value_ = 0;
};

}  // namespace engine::ui
