// engine::ui::CanvasGroup: the alpha of a subtree of interface elements.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/serialized_fields.h"

namespace engine::ui {

// Template field: "alpha".
class CanvasGroup : public Component, public SerializedFields {
public:
    float alpha = 1;
    void fields(FieldIO& io) override { io("alpha", alpha); }
};

}  // namespace engine::ui
