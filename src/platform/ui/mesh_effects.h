// Mesh effects of the interface toolkit, as fields: the stand-in does not modify meshes.
#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/component.h"
#include "platform/engine/serialized_fields.h"
#include "platform/runtime/color.h"

namespace engine::ui {

class BaseMeshEffect : public Component {};

// Template fields: "effectColor" [r, g, b, a], "effectDistance" [x, y], "useGraphicAlpha".
class Shadow : public BaseMeshEffect, public SerializedFields {
public:
    Color effectColor{0, 0, 0, 0.5f};
    glm::vec2 effectDistance{1, -1};
    bool useGraphicAlpha = true;
    void fields(FieldIO& io) override {
        io("effectColor", effectColor)("effectDistance", effectDistance)("useGraphicAlpha", useGraphicAlpha);
    }
};

class Outline : public Shadow {};

}  // namespace engine::ui
