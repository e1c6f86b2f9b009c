// engine::ui::Slider: a bar control; the value runs from minValue to maxValue (0..1 by default).
// A change of value raises onValueChanged.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace engine::ui {

class Slider : public Selectable {
public:
    // Template fields: Selectable's, "minValue", "maxValue", "wholeNumbers", "value", "onValueChanged".
    void fields(FieldIO& io) override;
    float value() const { return value_; }
    // Clamped to the range (rounded when wholeNumbers); NaN reads as the minimum.
    void setValue(float v) { set(v, true); }
    void setValueWithoutNotify(float v) { set(v, false); }

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    UIEvent<float> onValueChanged;

private:
    void set(float v, bool notify) {
        float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
        float next = std::isnan(v) ? lo : std::clamp(v, lo, hi);
        if (wholeNumbers) next = std::round(next);
        if (next == value_) return;
        value_ = next;
        if (notify) onValueChanged.invoke(value_);
    }
    float value_ = 0;
};

}  // namespace engine::ui
