// engine::ui::ScrollRect: a viewport over a content rectangle. It takes the drag of the elements
// inside it and moves the content by the drag, along the enabled axes, in canvas units
// (screen delta / canvas scale factor). The movement type is kept for its users; the stand-in
// neither clamps nor springs back.
#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/component.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/serialized_fields.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/ui_event.h"

namespace engine::ui {

// Template fields: "content", "viewport", "horizontalScrollbar", "verticalScrollbar" (paths),
// "horizontal", "vertical", "movementType" (0..2), "elasticity", "inertia", "decelerationRate",
// "scrollSensitivity".
class ScrollRect : public Component,
                   public SerializedFields,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
    void fields(FieldIO& io) override;

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1;
    Ref<Scrollbar> horizontalScrollbar;
    Ref<Scrollbar> verticalScrollbar;
    glm::vec2 velocity{0, 0};
    UIEvent<glm::vec2> onValueChanged;

    void OnInitializePotentialDrag(const PointerEventPtr& e) override { velocity = {0, 0}; }
    void OnBeginDrag(const PointerEventPtr& e) override { dragging_ = true; }
    void OnDrag(const PointerEventPtr& e) override;
    void OnEndDrag(const PointerEventPtr& e) override { dragging_ = false; }
    void OnScroll(const PointerEventPtr& e) override;
    bool dragging() const { return dragging_; }

private:
    void moveBy(glm::vec2 d);
    bool dragging_ = false;
};

}  // namespace engine::ui
