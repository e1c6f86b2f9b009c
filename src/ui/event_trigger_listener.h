// EventTriggerListener: an event trigger with one multicast callback per event, each called with
// the listener's own object. The event data is not passed on and the trigger's configured
// entries are not run. GetListener finds or adds the listener of an object.
#pragma once

#include "platform/engine/game_object.h"
#include "platform/runtime/event.h"
#include "platform/ui/event_trigger.h"

// Each override replaces the base handler and calls just its own callback through fire. A callback
// that needs the pointer position or drag delta cannot get it here; UIEventListener passes the
// event.
class EventTriggerListener : public engine::ui::EventTrigger {
public:
    using UIDelegate = engine::Event<engine::GameObject*>;
    using PointerEventPtr = engine::ui::PointerEventPtr;
    using BaseEventPtr = engine::ui::BaseEventPtr;
    using AxisEventPtr = engine::ui::AxisEventPtr;

    UIDelegate onPointerEnter;
    UIDelegate onPointerExit;
    UIDelegate onPointerDown;
    UIDelegate onPointerUp;
    UIDelegate onPointerClick;
    UIDelegate onInitializePotentialDrag;
    UIDelegate onBeginDrag;
    UIDelegate onDrag;
    UIDelegate onEndDrag;
    UIDelegate onDrop;
    UIDelegate onScroll;
    UIDelegate onUpdateSelected;
    UIDelegate onSelect;
    UIDelegate onDeselect;
    UIDelegate onMove;
    UIDelegate onSubmit;
    UIDelegate onCancel;

    // Returns null for a null object, so check the result before subscribing. Callers asking for
    // the same object get the same component, and clear therefore drops the callbacks of all of
    // them.
    static EventTriggerListener* GetListener(engine::GameObject* go);
    // Drops every callback.
    void clear();

    void OnPointerEnter(const PointerEventPtr&) override { fire(onPointerEnter); }
    void OnPointerExit(const PointerEventPtr&) override { fire(onPointerExit); }
    void OnPointerDown(const PointerEventPtr&) override { fire(onPointerDown); }
    void OnPointerUp(const PointerEventPtr&) override { fire(onPointerUp); }
    void OnPointerClick(const PointerEventPtr&) override { fire(onPointerClick); }
    void OnInitializePotentialDrag(const PointerEventPtr&) override { fire(onInitializePotentialDrag); }
    void OnBeginDrag(const PointerEventPtr&) override { fire(onBeginDrag); }
    void OnDrag(const PointerEventPtr&) override { fire(onDrag); }
    void OnEndDrag(const PointerEventPtr&) override { fire(onEndDrag); }
    void OnDrop(const PointerEventPtr&) override { fire(onDrop); }
    void OnScroll(const PointerEventPtr&) override { fire(onScroll); }
    void OnUpdateSelected(const BaseEventPtr&) override { fire(onUpdateSelected); }
    void OnSelect(const BaseEventPtr&) override { fire(onSelect); }
    void OnDeselect(const BaseEventPtr&) override { fire(onDeselect); }
    void OnMove(const AxisEventPtr&) override { fire(onMove); }
    void OnSubmit(const BaseEventPtr&) override { fire(onSubmit); }
    void OnCancel(const BaseEventPtr&) override { fire(onCancel); }

protected:
    // Lets go of whatever the callbacks captured when the object is destroyed, without waiting for
    // the destructor.
    void onDestroy() override { clear(); }

private:
    // The argument is the object carrying this listener, so one function subscribed to several
    // listeners can tell which of them was hit.
    void fire(const UIDelegate& d) { d(gameObject()); }
};

// UIEventListener: a lighter event trigger: ten callbacks that receive the event data; the other
// seven events keep the trigger's own handling.
class UIEventListener : public engine::ui::EventTrigger {
public:
    using VoidDelegate = engine::Event<const engine::ui::BaseEventPtr&>;
    using PointerEventPtr = engine::ui::PointerEventPtr;
    using BaseEventPtr = engine::ui::BaseEventPtr;

    // Pointer events arrive here as the base event type, so a callback that needs the position or
    // delta has to cast the event down first.
    VoidDelegate onClick;
    VoidDelegate onDown;
    VoidDelegate onEnter;
    VoidDelegate onExit;
    VoidDelegate onUp;
    VoidDelegate onSelect;
    VoidDelegate onUpdateSelect;
    VoidDelegate onBeginDrag;
    VoidDelegate onDrag;
    VoidDelegate onEndDrag;

    // Looks for this class alone: an EventTriggerListener on the same object does not count, so
    // one object can end up carrying both.
    static UIEventListener* Get(engine::GameObject* go);

    // These ten overrides do not call the base, so for their events the entries configured on the
    // trigger are not run.
    void OnPointerClick(const PointerEventPtr& e) override { onClick(e); }
    void OnPointerDown(const PointerEventPtr& e) override { onDown(e); }
    void OnPointerEnter(const PointerEventPtr& e) override { onEnter(e); }
    void OnPointerExit(const PointerEventPtr& e) override { onExit(e); }
    void OnPointerUp(const PointerEventPtr& e) override { onUp(e); }
    void OnSelect(const BaseEventPtr& e) override { onSelect(e); }
    // Comes repeatedly while the object stays selected, unlike OnSelect, so keep its callbacks
    // cheap.
    void OnUpdateSelected(const BaseEventPtr& e) override { onUpdateSelect(e); }
    void OnBeginDrag(const PointerEventPtr& e) override { onBeginDrag(e); }
    void OnDrag(const PointerEventPtr& e) override { onDrag(e); }
    void OnEndDrag(const PointerEventPtr& e) override { onEndDrag(e); }
};
