// The seventeen handler interfaces of the event system, and their delivery: execute calls every
// active, enabled handler of one object; executeHierarchy delivers to the first object up the
// hierarchy that has one. Each call is guarded: a failure is logged and delivery goes on.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/ref.h"
#include "platform/ui/event_data.h"

namespace engine::ui {

// Derived interfaces inherit this virtually, so a class that implements several of them holds one
// shared base and converts to IEventSystemHandler without ambiguity.
struct IEventSystemHandler {
    virtual ~IEventSystemHandler() = default;
};
struct IPointerEnterHandler : virtual IEventSystemHandler {
    virtual void OnPointerEnter(const PointerEventPtr& e) = 0;
};
struct IPointerExitHandler : virtual IEventSystemHandler {
    virtual void OnPointerExit(const PointerEventPtr& e) = 0;
};
// EventSystem::pointerDown sends this before it fills in pointerPress, rawPointerPress and
// pointerDrag, so these are still null in e during the call.
struct IPointerDownHandler : virtual IEventSystemHandler {
    virtual void OnPointerDown(const PointerEventPtr& e) = 0;
};
struct IPointerUpHandler : virtual IEventSystemHandler {
    virtual void OnPointerUp(const PointerEventPtr& e) = 0;
};
struct IPointerClickHandler : virtual IEventSystemHandler {
    virtual void OnPointerClick(const PointerEventPtr& e) = 0;
};
// Sent at the press, before any movement. A handler that clears e->useDragThreshold lets the first
// nonzero move begin the drag.
struct IInitializePotentialDragHandler : virtual IEventSystemHandler {
    virtual void OnInitializePotentialDrag(const PointerEventPtr& e) = 0;
};
struct IBeginDragHandler : virtual IEventSystemHandler {
    virtual void OnBeginDrag(const PointerEventPtr& e) = 0;
};
struct IDragHandler : virtual IEventSystemHandler {
    virtual void OnDrag(const PointerEventPtr& e) = 0;
};
struct IEndDragHandler : virtual IEventSystemHandler {
    virtual void OnEndDrag(const PointerEventPtr& e) = 0;
};
// Sent before EndDrag, while e->pointerDrag still names the dragged object, so the receiver can
// tell what was dropped on it.
struct IDropHandler : virtual IEventSystemHandler {
    virtual void OnDrop(const PointerEventPtr& e) = 0;
};
struct IScrollHandler : virtual IEventSystemHandler {
    virtual void OnScroll(const PointerEventPtr& e) = 0;
};
struct IUpdateSelectedHandler : virtual IEventSystemHandler {
    virtual void OnUpdateSelected(const BaseEventPtr& e) = 0;
};
struct ISelectHandler : virtual IEventSystemHandler {
    virtual void OnSelect(const BaseEventPtr& e) = 0;
};
struct IDeselectHandler : virtual IEventSystemHandler {
    virtual void OnDeselect(const BaseEventPtr& e) = 0;
};
struct IMoveHandler : virtual IEventSystemHandler {
    virtual void OnMove(const AxisEventPtr& e) = 0;
};
struct ISubmitHandler : virtual IEventSystemHandler {
    virtual void OnSubmit(const BaseEventPtr& e) = 0;
};
struct ICancelHandler : virtual IEventSystemHandler {
    virtual void OnCancel(const BaseEventPtr& e) = 0;
};

namespace execute_events {

// Null or dead objects have no handler, and an inactive or disabled component does not count, so a
// search up the hierarchy passes over it to the parents.
template <class H>
bool hasHandler(const GameObject* o) {
    if (!o || !o->alive()) return false;
    for (Component* c : o->components())
        if (dynamic_cast<H*>(c) && c->isActiveAndEnabled()) return true;
    return false;
}

// Calls f(handler) on every active, enabled H of o; true when there was one.
template <class H, class F>
bool execute(GameObject* o, F&& f) {
    if (!o || !o->alive()) return false;
    // The handlers are collected as references before the first call, because a handler may add or
    // remove components of o, which would disturb a loop running directly over components().
    std::vector<Ref<Component>> found;
    for (Component* c : o->components())
        if (dynamic_cast<H*>(c) && c->isActiveAndEnabled()) found.emplace_back(c);
    for (auto& r : found) {
        Component* c = r.get();
        // An earlier handler in this same delivery may have destroyed or disabled this one, so its
        // state is tested again just before the call.
        if (!c || !c->isActiveAndEnabled()) continue;
        try {
            f(*dynamic_cast<H*>(c));
        } catch (const std::exception& e) {
            Log::error("event handler of " + c->typeName() + " on " + c->name() + " failed: " + e.what());
        } catch (...) {
            Log::error("event handler of " + c->typeName() + " on " + c->name() + " failed");
        }
    }
    // Counts what was found before the calls, so the result is true even when a handler threw or
    // was skipped in the second loop.
    return !found.empty();
}

// The first object from o upwards that has an H, or null.
template <class H>
GameObject* getEventHandler(GameObject* o) {
    for (; o; o = o->parentObject())
        if (hasHandler<H>(o)) return o;
    return nullptr;
}

// Only the nearest object with an H receives the event; its parents are not tried, even if the
// handler throws. Returns that object, or null when the chain has none.
template <class H, class F>
GameObject* executeHierarchy(GameObject* o, F&& f) {
    GameObject* h = getEventHandler<H>(o);
    if (h) execute<H>(h, std::forward<F>(f));
    return h;
}

}  // namespace execute_events

}  // namespace engine::ui
