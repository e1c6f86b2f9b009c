// engine::ui::CanvasScaler: how a canvas scales with the screen. In ScaleWithScreenSize its frame
// step sets the canvas's scaleFactor by the match rule (0 match width or height by
// matchWidthOrHeight, 1 expand, 2 shrink); a zero side leaves the factor at 1.
#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/component.h"
#include "platform/engine/serialized_fields.h"

namespace engine::ui {

// Template fields: "uiScaleMode" (0..2), "referenceResolution" [x, y], "screenMatchMode",
// "matchWidthOrHeight", "scaleFactor".
class CanvasScaler : public Component, public SerializedFields {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    glm::vec2 referenceResolution{800, 600};
    int screenMatchMode = MatchWidthOrHeight;
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;  // ConstantPixelSize

    // The factor for a screen of the given size (1 for a zero side or an unknown mode).
    float factorFor(glm::vec2 screen) const;
    void fields(FieldIO& io) override {
        io("uiScaleMode", uiScaleMode)("referenceResolution", referenceResolution)("screenMatchMode", screenMatchMode);
        io("matchWidthOrHeight", matchWidthOrHeight)("scaleFactor", scaleFactor);
    }

protected:
    void update() override;
};

}  // namespace engine::ui
