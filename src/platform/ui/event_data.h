// Event data of the interface event system: the base (used flag, selected object), the pointer
// data of one finger or the mouse, and the navigation data of a move. Shared so that listeners
// may keep the data of a press or a drag in progress.
#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/runtime/object.h"

namespace engine::ui {

class BaseEventData : public Object {
public:
    bool used = false;
    Ref<GameObject> selectedObject;

    void use() { used = true; }
    std::string typeName() const override { return "engine.EventSystems.BaseEventData"; }
};

class PointerEventData : public BaseEventData {
public:
    int pointerId = 0;         // -1 the mouse, 0.. fingers
    glm::vec2 position{0, 0};  // screen pixels from the lower left
    glm::vec2 delta{0, 0};     // since the previous position
    glm::vec2 pressPosition{0, 0};
    glm::vec2 scrollDelta{0, 0};
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    double clickTime = 0;
    Ref<GameObject> pointerEnter;     // the object under the pointer
    Ref<GameObject> pointerPress;     // the object that took the press
    Ref<GameObject> rawPointerPress;  // the object under the press, handler or not
    Ref<GameObject> pointerDrag;      // the object that takes the drag
    Ref<GameObject> pointerCurrentRaycast;
    Ref<Camera> pressEventCamera;  // camera of the pressed element's canvas (null: overlay)
    Ref<Camera> enterEventCamera;

    std::string typeName() const override { return "engine.EventSystems.PointerEventData"; }
};

enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

class AxisEventData : public BaseEventData {
public:
    MoveDirection moveDir = MoveDirection::None;
    glm::vec2 moveVector{0, 0};
    std::string typeName() const override { return "engine.EventSystems.AxisEventData"; }
};

using BaseEventPtr = std::shared_ptr<BaseEventData>;
using PointerEventPtr = std::shared_ptr<PointerEventData>;
using AxisEventPtr = std::shared_ptr<AxisEventData>;

}  // namespace engine::ui
