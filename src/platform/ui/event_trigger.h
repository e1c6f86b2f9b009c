// engine::ui::EventTrigger: a component that takes all seventeen events; each handler runs the
// configured entries of its event type, in order. All handlers are overridable. Template field
// "triggers": [{"eventID": n, "callback": [persistent listeners]}].
#pragma once

#include <memory>
#include <vector>

#include "platform/assets/object_tree.h"
#include "platform/engine/component.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/ui_event.h"

namespace engine::ui {

// These numbers are the eventID values read and written by EventTrigger::fields, so renumbering
// would change the meaning of existing data.
enum class EventTriggerType {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    // The highest value accepted on reading. A new event type needs the upper bound in
    // EventTrigger::fields raised as well.
    Cancel = 16,
};

// Handler searches test for the interface, not for configured entries. An active, enabled trigger
// therefore stops every event that is delivered up the hierarchy, such as a scroll or a drop, at
// its own object, even when no entry matches and nothing runs.
class EventTrigger : public Component,
                     public assets::SerializedFields,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IDragHandler,
                     public IDropHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public IScrollHandler,
                     public IMoveHandler,
                     public IUpdateSelectedHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IEndDragHandler,
                     public ISubmitHandler,
                     public ICancelHandler {
public:
    // One event type with its listeners. Several entries may share a type; run then invokes each
    // of them in list order.
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        UIEvent<BaseEventPtr> callback;
    };
    // May contain null pointers, which both run and the writing side of fields skip.
    std::vector<std::shared_ptr<Entry>> triggers;

    // The pointer data converts to a BaseEventPtr to the same object, not a copy. A callback that
    // needs the position or pointerId must cast back to PointerEventData, and a change it makes is
    // seen by later handlers.
    void OnPointerEnter(const PointerEventPtr& e) override { run(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(const PointerEventPtr& e) override { run(EventTriggerType::PointerExit, e); }
    void OnDrag(const PointerEventPtr& e) override { run(EventTriggerType::Drag, e); }
    void OnDrop(const PointerEventPtr& e) override { run(EventTriggerType::Drop, e); }
    void OnPointerDown(const PointerEventPtr& e) override { run(EventTriggerType::PointerDown, e); }
    void OnPointerUp(const PointerEventPtr& e) override { run(EventTriggerType::PointerUp, e); }
    void OnPointerClick(const PointerEventPtr& e) override { run(EventTriggerType::PointerClick, e); }
    void OnSelect(const BaseEventPtr& e) override { run(EventTriggerType::Select, e); }
    void OnDeselect(const BaseEventPtr& e) override { run(EventTriggerType::Deselect, e); }
    void OnScroll(const PointerEventPtr& e) override { run(EventTriggerType::Scroll, e); }
    // Here the callback's base pointer refers to an AxisEventData, so moveDir and moveVector are
    // reached by casting to that type.
    void OnMove(const AxisEventPtr& e) override { run(EventTriggerType::Move, e); }
    void OnUpdateSelected(const BaseEventPtr& e) override { run(EventTriggerType::UpdateSelected, e); }
    void OnInitializePotentialDrag(const PointerEventPtr& e) override {
        run(EventTriggerType::InitializePotentialDrag, e);
    }
    void OnBeginDrag(const PointerEventPtr& e) override { run(EventTriggerType::BeginDrag, e); }
    void OnEndDrag(const PointerEventPtr& e) override { run(EventTriggerType::EndDrag, e); }
    void OnSubmit(const BaseEventPtr& e) override { run(EventTriggerType::Submit, e); }
    void OnCancel(const BaseEventPtr& e) override { run(EventTriggerType::Cancel, e); }

    void fields(FieldIO& io) override;

private:
    // Invokes synchronously. An exception from a callback leaves run, skips the remaining entries
    // and is caught and logged by execute when the event came through it.
    void run(EventTriggerType type, const BaseEventPtr& e);
};

}  // namespace engine::ui
