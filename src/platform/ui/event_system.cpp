/*
 * Turns pointer positions and navigation commands into handler calls on game objects. Pointer
 * input is first resolved to the object under the point, then written into the pointer's data in
 * pointers_, and that same data object travels through the hover, press, drag and release
 * handlers. hovered_ remembers, per pointer, which objects were sent an enter and still await
 * their exit. A press sets up the state that later moves and the release rely on, so a release for
 * an unknown pointer does nothing. Selection is separate state, used by the navigation events and
 * the frame step.
 */
#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform_utility.h"

namespace engine::ui {

namespace ee = execute_events;

namespace {

// Kept in the order of enabling, with the current system at the back.
std::vector<Ref<EventSystem>>& systems() {
    static std::vector<Ref<EventSystem>> s;
    return s;
}

// Drops empty references along with e; called with null it only purges the empty ones.
void erase(std::vector<Ref<EventSystem>>& v, EventSystem* e) {
    v.erase(std::remove_if(v.begin(), v.end(), [&](auto& r) { return !r || r.get() == e; }), v.end());
}

bool isAncestorOrSelf(const GameObject* a, const GameObject* o) {
    for (; o; o = o->parentObject())
        if (o == a) return true;
    return false;
}

// Climbs from a and returns the first object that also contains b. For two labels under one button
// that is the button; when b is inside a it is a itself. Null when either is null or they share no
// ancestor.
GameObject* commonRoot(GameObject* a, GameObject* b) {
    for (GameObject* t = a; t; t = t->parentObject())
        if (isAncestorOrSelf(t, b)) return t;
    return nullptr;
}

}  // namespace

EventSystem* EventSystem::current() {
    auto& s = systems();
    erase(s, nullptr);
    return s.empty() ? nullptr : s.back().get();
}

void EventSystem::onEnable() {
    // Removing first prevents duplicates and moves a re-enabled system to the back: with A, B in
    // the list, enabling A again gives B, A.
    erase(systems(), this);
    systems().emplace_back(this);
}

void EventSystem::onDisable() { erase(systems(), this); }

void EventSystem::update() {
    if (GameObject* s = selected_.get()) {
        auto e = std::make_shared<BaseEventData>();
        e->selectedObject = s;
        ee::execute<IUpdateSelectedHandler>(s, [&](IUpdateSelectedHandler& h) { h.OnUpdateSelected(e); });
    }
}

void EventSystem::setSelectedGameObject(GameObject* o, BaseEventPtr data) {
    // Such a nested request is dropped, not queued.
    if (selecting_) return;  // a select or deselect handler asked again
    if (o == selected_.get()) return;
    if (!data) data = std::make_shared<BaseEventData>();
    selecting_ = true;
    GameObject* old = selected_.get();
    // selected_ still names the old object during Deselect and already names the new one during
    // Select. Either may be null, which execute accepts. Exceptions from handlers are caught
    // there, so the reset of selecting_ below is still reached.
    ee::execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(data); });
    selected_ = o;
    data->selectedObject = o;
    ee::execute<ISelectHandler>(o, [&](ISelectHandler& h) { h.OnSelect(data); });
    selecting_ = false;
}

GameObject* EventSystem::raycast(glm::vec2 p, Camera** camera) const {
    std::vector<Canvas*> roots;
    for (Canvas* c : World::current().findObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
    // A stable sort keeps canvases with equal sortingOrder in the order they were found, so ties
    // resolve the same way for the same input order.
    std::stable_sort(roots.begin(), roots.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    GameObject* hit = nullptr;
    Camera* hitCamera = nullptr;
    for (Canvas* c : roots) {
        for (Graphic* g : c->gameObject()->getComponentsInChildren<Graphic>()) {
            if (!g->isActiveAndEnabled() || !g->raycastTarget || !g->rectTransform()) continue;
            // The camera comes from the graphic's nearest canvas, which may be nested below the
            // root being walked.
            Canvas* own = g->canvas();
            Camera* cam = own ? own->eventCamera() : nullptr;
            if (RectTransformUtility::rectangleContainsScreenPoint(*g->rectTransform(), p, cam)) {
                // Later hits overwrite earlier ones, so the last match in drawing order wins: if
                // canvases of order 0 and 5 both contain the point, the one of order 5 supplies
                // the result.
                hit = g->gameObject();
                hitCamera = cam;
            }
        }
    }
    if (camera) *camera = hitCamera;
    return hit;
}

GameObject* EventSystem::resolve(glm::vec2 p, GameObject* target, Camera** camera) const {
    // A given target skips the hit test entirely; the point is then not checked against its
    // rectangle.
    if (target) {
        if (camera) {
            Canvas* c = target->getComponentInParent<Canvas>();
            *camera = c ? c->eventCamera() : nullptr;
        }
        return target;
    }
    return raycast(p, camera);
}

PointerEventPtr EventSystem::pointerData(int id) const {
    auto it = pointers_.find(id);
    return it == pointers_.end() ? nullptr : it->second;
}

void EventSystem::hover(const PointerEventPtr& e, GameObject* enter) {
    auto& list = hovered_[e->pointerId];
    if (!enter || !e->pointerEnter) {
        // Exits are sent from a copy, so a handler that causes the list to change does not disturb
        // this loop.
        auto old = list;
        for (auto& h : old)
            ee::execute<IPointerExitHandler>(h.get(), [&](IPointerExitHandler& x) { x.OnPointerExit(e); });
        list.clear();
        if (!enter) {
            e->pointerEnter = nullptr;
            return;
        }
    }
    if (e->pointerEnter.get() == enter) return;
    // Objects from the common root upwards stay hovered and get no events. Moving from Panel/A to
    // Panel/B exits A and enters B, while Panel hears nothing. Without a common root both chains
    // are walked to the top.
    GameObject* root = commonRoot(e->pointerEnter.get(), enter);
    for (GameObject* t = e->pointerEnter.get(); t && t != root; t = t->parentObject()) {
        ee::execute<IPointerExitHandler>(t, [&](IPointerExitHandler& x) { x.OnPointerExit(e); });
        list.erase(std::remove_if(list.begin(), list.end(), [&](auto& r) { return !r || r.get() == t; }), list.end());
    }
    // Changed between the two loops: exit handlers still see the old object in pointerEnter, enter
    // handlers see the new one.
    e->pointerEnter = enter;
    for (GameObject* t = enter; t && t != root; t = t->parentObject()) {
        ee::execute<IPointerEnterHandler>(t, [&](IPointerEnterHandler& x) { x.OnPointerEnter(e); });
        list.emplace_back(t);
    }
}

void EventSystem::deselectIfChanged(GameObject* pressed, const BaseEventPtr& e) {
    // Compares select handlers, not raw objects, so pressing a label inside the selected button
    // keeps the button selected. This only clears the selection; choosing a new one is left to
    // handlers.
    GameObject* handler = ee::getEventHandler<ISelectHandler>(pressed);
    if (handler != selected_.get()) setSelectedGameObject(nullptr, e);
}

void EventSystem::pointerDown(int id, glm::vec2 p, GameObject* target) {
    Camera* cam = nullptr;
    GameObject* over = resolve(p, target, &cam);
    // Each press gets a fresh data object, so a listener that kept the data of an earlier press
    // does not see it overwritten.
    auto e = std::make_shared<PointerEventData>();
    if (auto old = pointerData(id)) e->pointerEnter = old->pointerEnter;  // the mouse hovered already
    pointers_[id] = e;
    e->pointerId = id;
    e->position = p;
    e->pressPosition = p;
    e->eligibleForClick = true;
    e->pointerCurrentRaycast = over;
    e->pressEventCamera = cam;
    e->enterEventCamera = cam;

    // Must precede PointerDown, or an object that selects itself in its press handler could be
    // deselected again at once.
    deselectIfChanged(over, e);
    if (e->pointerEnter.get() != over) hover(e, over);
    GameObject* pressed =
        ee::executeHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    // Lets an object with only a click handler count as pressed; otherwise pointerUp would have no
    // pressed object to match and could not click it.
    if (!pressed) pressed = ee::getEventHandler<IPointerClickHandler>(over);
    e->pointerPress = pressed;
    e->rawPointerPress = over;
    e->clickTime = Time::unscaledTime();
    e->clickCount = 1;
    // Searched independently of the pressed object, so a press on a button can still drag a list
    // that contains it.
    e->pointerDrag = ee::getEventHandler<IDragHandler>(over);
    if (GameObject* d = e->pointerDrag.get())
        ee::execute<IInitializePotentialDragHandler>(
            d, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
}

void EventSystem::drag(const PointerEventPtr& e) {
    if (!e->pointerDrag || e->delta == glm::vec2(0)) return;
    if (!e->dragging) {
        glm::vec2 d = e->pressPosition - e->position;
        float t = float(pixelDragThreshold);
        // Compares squared lengths. With a threshold of 10, an offset of (6, 7) gives 85 < 100 and
        // waits, while (6, 8) gives 100 and begins the drag.
        if (e->useDragThreshold && glm::dot(d, d) < t * t) return;
        ee::execute<IBeginDragHandler>(e->pointerDrag.get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
        e->dragging = true;
    }
    // The drag takes over from a different pressed object. Clearing pointerPress also keeps the
    // release from sending it a second PointerUp.
    if (e->pointerPress.get() != e->pointerDrag.get()) {
        ee::execute<IPointerUpHandler>(e->pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        e->eligibleForClick = false;
        e->pointerPress = nullptr;
        e->rawPointerPress = nullptr;
    }
    ee::execute<IDragHandler>(e->pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(e); });
}

void EventSystem::pointerMove(int id, glm::vec2 p, GameObject* target) {
    Camera* cam = nullptr;
    GameObject* over = resolve(p, target, &cam);
    PointerEventPtr e = pointerData(id);
    if (!e) {  // a hovering mouse
        e = std::make_shared<PointerEventData>();
        e->pointerId = id;
        e->position = p;
        pointers_[id] = e;
    }
    // Taken before position is overwritten; for a pointer created just above it is zero, so drag
    // does nothing.
    e->delta = p - e->position;
    e->position = p;
    e->pointerCurrentRaycast = over;
    e->enterEventCamera = cam;
    hover(e, over);
    drag(e);
}

void EventSystem::pointerUp(int id, glm::vec2 p, GameObject* target) {
    PointerEventPtr e = pointerData(id);
    if (!e) return;
    GameObject* over = resolve(p, target, nullptr);
    e->delta = p - e->position;
    e->position = p;
    e->pointerCurrentRaycast = over;
    ee::execute<IPointerUpHandler>(e->pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    // The click handler is looked up from the release point, so releasing on another child of the
    // pressed button still clicks, and releasing outside it does not.
    GameObject* clickHandler = ee::getEventHandler<IPointerClickHandler>(over);
    if (e->pointerPress && e->pointerPress.get() == clickHandler && e->eligibleForClick)
        ee::execute<IPointerClickHandler>(clickHandler, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    if (e->pointerDrag && e->dragging) ee::executeHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.OnDrop(e); });
    e->eligibleForClick = false;
    e->pointerPress = nullptr;
    e->rawPointerPress = nullptr;
    if (e->pointerDrag && e->dragging)
        ee::execute<IEndDragHandler>(e->pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    e->dragging = false;
    e->pointerDrag = nullptr;
    if (id >= 0) {  // a finger leaves the screen; the mouse stays where it is
        // Runs before the erasures because the exits are read from hovered_.
        hover(e, nullptr);
        pointers_.erase(id);
        hovered_.erase(id);
    }
}

void EventSystem::scroll(int id, glm::vec2 p, glm::vec2 delta, GameObject* target) {
    GameObject* over = resolve(p, target, nullptr);
    auto e = pointerData(id);
    if (!e) {
        e = std::make_shared<PointerEventData>();
        e->pointerId = id;
    }
    e->position = p;
    e->scrollDelta = delta;
    ee::executeHierarchy<IScrollHandler>(over, [&](IScrollHandler& h) { h.OnScroll(e); });
}

void EventSystem::move(MoveDirection dir) {
    auto e = std::make_shared<AxisEventData>();
    e->moveDir = dir;
    // Indexed by the value of MoveDirection, so the order must match the enum: Up is 1 and gives
    // (0, 1). The clamp keeps an out-of-range value inside the table.
    static const glm::vec2 vectors[] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}, {0, 0}};
    e->moveVector = vectors[std::clamp(int(dir), 0, 4)];
    e->selectedObject = selected_;
    // Goes to the selected object alone, not up its hierarchy; with nothing selected, execute
    // returns without a call. submit and cancel work the same way.
    ee::execute<IMoveHandler>(selected_.get(), [&](IMoveHandler& h) { h.OnMove(e); });
}

void EventSystem::submit() {
    auto e = std::make_shared<BaseEventData>();
    e->selectedObject = selected_;
    ee::execute<ISubmitHandler>(selected_.get(), [&](ISubmitHandler& h) { h.OnSubmit(e); });
}

void EventSystem::cancel() {
    auto e = std::make_shared<BaseEventData>();
    e->selectedObject = selected_;
    ee::execute<ICancelHandler>(selected_.get(), [&](ICancelHandler& h) { h.OnCancel(e); });
}

}  // namespace engine::ui
