/*
 * Both lookups return the component already on the object before adding one, so repeated calls
 * share one set of callbacks.
 */
#include "ui/event_trigger_listener.h"

EventTriggerListener* EventTriggerListener::GetListener(engine::GameObject* go) {
    if (!go) return nullptr;
    if (auto* l = go->getComponent<EventTriggerListener>()) return l;
    return go->addComponent<EventTriggerListener>();
}

void EventTriggerListener::clear() {
    // Written out by hand: a callback field added to the class must be added here too, or clear
    // leaves it subscribed.
    for (UIDelegate* d : {&onPointerEnter, &onPointerExit, &onPointerDown, &onPointerUp, &onPointerClick,
                          &onInitializePotentialDrag, &onBeginDrag, &onDrag, &onEndDrag, &onDrop, &onScroll,
                          &onUpdateSelected, &onSelect, &onDeselect, &onMove, &onSubmit, &onCancel})
        d->clear();
}

UIEventListener* UIEventListener::Get(engine::GameObject* go) {
    if (!go) return nullptr;
    if (auto* l = go->getComponent<UIEventListener>()) return l;
    return go->addComponent<UIEventListener>();
}
