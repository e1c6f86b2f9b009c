// engine::ui::EventSystem: delivers pointer, selection and navigation events to the handler
// interfaces of event_handlers.h. The last one enabled is current.
//
// The driver (what the input module does for a finger or the mouse), given a target object or,
// without one, the front-most raycast target under the point (canvases by sortingOrder, then
// the later element of the hierarchy in front):
//   down  exit/enter for the new hover; deselects when the press lands outside the selected
//         object; PointerDown up the hierarchy (the pressed object; else the first click handler
//         up the hierarchy); the drag handler up the hierarchy gets InitializePotentialDrag
//   move  exit/enter; while pressed and past pixelDragThreshold from the press position,
//         BeginDrag once, then Drag (a press taken by another object than the drag's gets
//         PointerUp and loses its click)
//   up    PointerUp on the pressed object; PointerClick when the release is over the pressed
//         object's click handler and the click is still eligible (dragging is still true after a
//         drag); Drop up the hierarchy and EndDrag after a drag; then the pointer leaves
//         (exit) and its data is dropped
// Selection: setSelectedGameObject sends Deselect to the old and Select to the new object; each
// frame step sends UpdateSelected to the selected one; move, submit and cancel go to it.
// Every delivery is guarded (a failing handler is logged, the others still run).
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/event_data.h"

namespace engine::ui {

class EventSystem : public Component {
public:
    // The current event system, or null.
    static EventSystem* current();

    int pixelDragThreshold = 10;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void setSelectedGameObject(GameObject* o, BaseEventPtr data = nullptr);
    bool alreadySelecting() const { return selecting_; }

    // Pointer input (id -1 the mouse, 0.. fingers), position in screen pixels.
    void pointerDown(int id, glm::vec2 position, GameObject* target = nullptr);
    void pointerMove(int id, glm::vec2 position, GameObject* target = nullptr);
    void pointerUp(int id, glm::vec2 position, GameObject* target = nullptr);
    void scroll(int id, glm::vec2 position, glm::vec2 delta, GameObject* target = nullptr);
    // Navigation on the selected object.
    void move(MoveDirection dir);
    void submit();
    void cancel();

    // The data of a pointer that is down (or hovering, for the mouse), or null.
    PointerEventPtr pointerData(int id) const;
    // The front-most raycast target under the point, or null.
    GameObject* raycast(glm::vec2 position, Camera** camera = nullptr) const;

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    GameObject* resolve(glm::vec2 position, GameObject* target, Camera** camera) const;
    void hover(const PointerEventPtr& e, GameObject* enter);
    void deselectIfChanged(GameObject* pressed, const BaseEventPtr& e);
    void drag(const PointerEventPtr& e);

    Ref<GameObject> selected_;
    bool selecting_ = false;
    std::map<int, PointerEventPtr> pointers_;
    std::map<int, std::vector<Ref<GameObject>>> hovered_;
};

}  // namespace engine::ui
