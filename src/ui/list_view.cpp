/*
 * Lays out, drags and recycles the elements of both list kinds, and flips mirrored objects.
 * refresh sets the item count, sizes the view and fills the elements deque, whose front stands at
 * slot firstIndex. A drag moves the strip through follow, and checkIndex turns the new position
 * into a first slot for recycling. Ending the drag normally calls retarget, which picks a resting
 * x that glide approaches from update while closeToTarget is set. ListView gets its rectTransform
 * in awake and CycleListView in init, so these must come before refresh.
 */
#include "ui/list_view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/assets/object_tree.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "platform/ui/event_data.h"
#include "ui/ui_coordinate_convertor.h"

namespace UI::Component::ListView {

namespace {

// Ties go to the even number under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int roundEven(float v) { return static_cast<int>(std::nearbyint(v)); }

// Apart, so that the scan in prune needs no stack frame.
[[gnu::noinline]] void dropDestroyed(std::deque<engine::Ref<ListElement>>& elements) {
    std::erase_if(elements, [](const engine::Ref<ListElement>& e) { return !e; });
}

}  // namespace

void ListViewBase::fields(engine::FieldIO& io) {
    io.component("start", strip).component("whereToFocusOn", whereToFocusOn)("speed", speed);
    io.component("leftEdgePoint", leftEdgePoint).object("left", left).object("right", right);
}

engine::GameObject* ListViewBase::elementTemplate() const {
    return strip && strip->childCount() > 0 ? strip->getChild(0)->gameObject() : nullptr;
}

float ListViewBase::widthOf(const engine::GameObject* o) {
    auto* rt = o ? dynamic_cast<engine::RectTransform*>(o->transform()) : nullptr;
    return rt ? rt->rect().width : 0.f;
}

// Slot nearest the focus marker: with the marker at 0, the strip at -230 and width 100, 2.3 gives
// slot 2. The result is not limited to existing items and can be negative. The clamp keeps the
// cast within int, and a value that is not finite counts as slot 0.
int ListViewBase::focusIndex() const {
    if (!whereToFocusOn || !strip || elementWidth == 0) return 0;
    float v = (whereToFocusOn->localPosition().x - strip->localPosition().x) / elementWidth;
    return std::isfinite(v) ? roundEven(std::clamp(v, -2e9f, 2e9f)) : 0;
}

// Reuses the most recently pooled element that is still alive, and copies the template only when
// none is left. onElementCreated runs for a new copy but not for a reused element, so whatever it
// sets up has to last through pooling.
ListElement* ListViewBase::getElement() {
    while (!pool.empty()) {
        ListElement* e = pool.back();
        pool.pop_back();
        if (!e) continue;
        e->gameObject()->setActive(true);
        return e;
    }
    engine::GameObject* tmpl = elementTemplate();
    if (!tmpl) return nullptr;
    engine::GameObject* copy = engine::assets::instantiateCopy(*tmpl, strip.get());
    auto* e = copy->addComponent<ListElement>();
    if (onElementCreated) onElementCreated(e);
    copy->setActive(true);
    return e;
}

// Nothing is destroyed here: the object is switched off and kept for getElement. Taking it out of
// elements is up to the caller, as keepElements does.
void ListViewBase::destroyElement(ListElement* element) {
    if (!element) return;
    element->gameObject()->setActive(false);
    pool.push_back(element);
}

void ListViewBase::setPositionByIndex(engine::Transform* t, int slot) const {
    const glm::vec3 p = t->localPosition();
    t->setLocalPosition({elementWidth * static_cast<float>(slot), p.y, p.z});
}

int ListViewBase::prune() {
    // Elements are seldom destroyed under the list: unless some object died since the last look,
    // every element still reads alive.
    const uint64_t deaths = engine::EngineObject::deaths();
    if (deaths != deathsSeen_) {
        deathsSeen_ = deaths;
        dropDestroyed(elements);
    }
    return static_cast<int>(elements.size());
}

// Flattened: the deque's moves and the prune check stay inline in the per-slot loop.
template <class List>
[[gnu::flatten]] void ListViewBase::recycle(List& list, int m) {
    // Moves the window of slots to start at m by carrying elements from one end to the other. With
    // four elements on slots 2 to 5 and m = 3, n is 1 and the front element goes to slot 3 + 4 - 1
    // = 6. With slots 5 to 8 and m = 3, n is 2 and the two back elements go to slot 4, then 3.
    // Deque order thus stays slot order.
    auto& elements = list.elements;
    const int count = list.prune();
    if (m == list.firstIndex) return;
    const int first = list.firstIndex;
    // No more than count elements move, so a jump from slot 0 to 1000 rebinds each element once
    // and an empty list moves none. The subtraction is done in 64 bits because slots near -2e9 and
    // 2e9 would overflow an int.
    const int n = static_cast<int>(std::min<int64_t>(std::llabs(int64_t(m) - first), count));
    if (m > first) {
        for (int slot = m + count - n, end = m + count; slot != end; ++slot) {
            // Moved, not copied: no reference-count traffic on the handle's token.
            engine::Ref<ListElement> e = std::move(elements.front());
            elements.pop_front();
            list.refreshElement(e.get(), slot);
            list.setPositionByIndex(e->transform(), slot);
            elements.push_back(std::move(e));
        }
    } else {
        for (int i = 0; i < n; ++i) {
            engine::Ref<ListElement> e = std::move(elements.back());
            elements.pop_back();
            int slot = m + n - i - 1;
            list.refreshElement(e.get(), slot);
            list.setPositionByIndex(e->transform(), slot);
            elements.push_front(std::move(e));
        }
    }
    list.firstIndex = m;
}

void ListViewBase::updateIndex(int m) { recycle(*this, m); }

// Surplus leaves from the back so that the front element still matches firstIndex. New elements
// arrive with no slot or item, so the caller must position and refresh them afterwards, as both
// refresh methods do.
void ListViewBase::keepElements(int count) {
    prune();
    while (static_cast<int>(elements.size()) > count) {
        destroyElement(elements.back());
        elements.pop_back();
    }
    while (static_cast<int>(elements.size()) < count) {
        ListElement* e = getElement();
        // Without a template the deque cannot grow, and the loop would never end.
        if (!e) break;
        elements.push_back(e);
    }
}

// Covers a fraction t of the remaining distance, so the strip slows as it nears: at speed 10, a
// frame of 0.02 s covers a fifth of it. Only x decides whether the target is reached.
bool ListViewBase::glide() {
    // A long frame lands on the target instead of overshooting it.
    float t = std::clamp(speed * engine::Time::deltaTime(), 0.f, 1.f);
    glm::vec3 p = strip->localPosition();
    glm::vec3 next = p + (targetPosition - p) * t;
    // Far from the origin a step can round to nothing short of the target: land on it.
    if (t > 0 && next.x == p.x && next.x != targetPosition.x) next.x = targetPosition.x;
    strip->setLocalPosition(next);
    return std::fabs(strip->localPosition().x - targetPosition.x) < 0.001f;
}

inline float ListViewBase::follow(engine::Transform& s, const engine::ui::PointerEventPtr& e) {
    glm::vec3 world = UICoordinateConvertor::toUIWorldDelta(e ? e->delta : glm::vec2(0));
    glm::vec3 local = world;
    // The fourth component is 0 because this is a movement, not a point: the parent's rotation and
    // scale apply, its position does not.
    if (engine::Transform* parent = s.parent()) local = glm::vec3(parent->worldToLocalMatrix() * glm::vec4(world, 0));
    glm::vec3 p = s.localPosition();
    s.setLocalPosition({p.x + local.x, p.y, 0});
    return local.x;
}

void ListViewBase::showArrows(bool pre, bool next) {
    if (left) left->setActive(pre);
    if (right) right->setActive(next);
}

// A drag cut short by disabling or by loss of focus ends like a normal one, so isDragging does not
// stay set and the strip can settle on a slot.
void ListViewBase::onDisable() {
    if (isDragging) endDrag();
}

void ListViewBase::onApplicationFocus(bool focus) {
    if (!focus && isDragging) endDrag();
}

// ListView

void ListView::fields(engine::FieldIO& io) {
    ListViewBase::fields(io);
    io("maxDisplayedCount", maxDisplayedCount);
}

void ListView::awake() { rectTransform = dynamic_cast<engine::RectTransform*>(transform()); }

void ListView::start() {
    // The template itself becomes the first pooled element, so the first refresh shows it before
    // making any copies.
    if (engine::GameObject* tmpl = elementTemplate()) {
        auto* e = tmpl->addComponent<ListElement>();
        if (onElementCreated) onElementCreated(e);
        destroyElement(e);
    }
    // Later code assigns only targetPosition.x, while glide moves all three axes. Without this the
    // strip would drift to y = 0 and z = 0.
    if (strip) targetPosition = strip->localPosition();
    showArrows(false, false);
}

void ListView::refresh(int count) {
    dataCount = std::max(0, count);
    const int a = std::max(0, std::min(dataCount, maxDisplayedCount));
    const float templateWidth = widthOf(elementTemplate());
    // Written as a negated comparison so that a NaN width is refused too.
    if (!strip || !rectTransform || !(templateWidth > 0) || !std::isfinite(templateWidth)) {
        engine::Log::error("ListView: no element template of positive width, nothing laid out");
        return;
    }
    elementWidth = templateWidth;
    rectTransform->setSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, elementWidth * float(a));
    const int b = static_cast<int>(std::floor(rectTransform->rect().width / templateWidth));
    // Last slot that may rest at the focus marker. With 10 items, 3 displayed and width 100, the
    // view becomes 300 wide, b is 3 and the limit is 7, which leaves items 7 to 9 in view.
    maxTargetIndex = dataCount - b;
    if (firstIndex > maxTargetIndex) firstIndex = maxTargetIndex;
    // Slots before the first item are never asked for.
    if (firstIndex < 0) firstIndex = 0;
    canDrag = dataCount > maxDisplayedCount;
    // One element more than fits, because a strip resting between two slots shows parts of both
    // end elements.
    keepElements(std::max(0, std::min(dataCount, a + 1)));
    int slot = firstIndex;
    for (auto& e : elements) {
        setPositionByIndex(e->transform(), slot);
        e->refreshIndex(slot);
        ++slot;
    }
    retarget();
}

// Aims at the focused slot but not beyond maxTargetIndex: with limit 7, marker at 0 and width 100,
// focus on slot 8 still gives x = -700.
void ListView::retarget() {
    // An empty list focuses slot 0.
    const int c = dataCount > 0 ? std::clamp(focusIndex(), 0, dataCount - 1) : 0;
    if (whereToFocusOn)
        targetPosition.x = whereToFocusOn->localPosition().x - elementWidth * float(std::min(maxTargetIndex, c));
    closeToTarget = true;
}

void ListView::checkIndex(bool willPre) {
    if (!strip || !leftEdgePoint || elementWidth == 0) return;
    float x = (leftEdgePoint->localPosition().x - strip->localPosition().x) / elementWidth;
    float f = std::floor(x);
    // When moving towards earlier items with the edge almost on a slot border, the previous slot
    // is filled before it slides into view: x = 3 gives 2 instead of 3.
    if (willPre && x - f < 0.01f) f -= 1;
    // Keeps the whole window on real items: 10 items and 4 elements allow a first slot up to 6, so
    // the last window is 6 to 9.
    const int hi = std::max(0, dataCount - static_cast<int>(elements.size()));
    updateIndex(static_cast<int>(std::clamp(f, 0.f, float(hi))));
}

void ListView::OnBeginDrag(const engine::ui::PointerEventPtr&) {
    if (!canDrag) return;
    // Stops the glide, which would otherwise pull the strip back against the pointer.
    closeToTarget = false;
    isDragging = true;
}

void ListView::OnDrag(const engine::ui::PointerEventPtr& e) {
    if (!canDrag) {
        retarget();
        return;
    }
    if (!strip) return;
    checkIndex(follow(*strip, e) > 0);
}

void ListView::OnEndDrag(const engine::ui::PointerEventPtr&) { endDrag(); }

void ListView::endDrag() {
    isDragging = false;
    if (canDrag) retarget();
}

void ListView::update() {
    if (!closeToTarget || !strip) return;
    if (glide()) closeToTarget = false;
    // These run only while gliding, so the arrows keep their state during a drag and are brought
    // up to date once it ends.
    showArrows(focusIndex() > 0, focusIndex() + maxDisplayedCount < dataCount);
}

// CycleListView

void CycleListView::fields(engine::FieldIO& io) {
    ListViewBase::fields(io);
    io("moveThreshold", moveThreshold);
}

// Has to run before refresh, which lays out nothing while elementWidth is 0. The template goes
// straight into elements as the live element at slot 0, not into the pool.
void CycleListView::init() {
    rectTransform = dynamic_cast<engine::RectTransform*>(transform());
    if (strip) targetPosition = strip->localPosition();
    maxDisplayedCount = 1;
    if (engine::GameObject* tmpl = elementTemplate()) {
        auto* e = tmpl->addComponent<ListElement>();
        elements.push_back(e);
        if (onElementCreated) onElementCreated(e);
        elementWidth = widthOf(tmpl);
    }
    if (elementWidth > 0 && std::isfinite(elementWidth) && rectTransform) {
        float fit = std::trunc(rectTransform->rect().width / elementWidth);
        maxDisplayedCount = std::max(1, static_cast<int>(std::clamp(fit, 0.f, 1e9f)));
    } else {
        engine::Log::error("CycleListView: no element template of positive width, nothing laid out");
        // Zero marks the list as unusable: focusIndex, checkIndex and refresh all test for it
        // before dividing.
        elementWidth = 0;
    }
    showArrows(false, false);
}

// Items mirror around slot 0 instead of continuing the cycle: with 5 items, slot 7 shows item 2,
// slot -1 shows item 1 and slot -7 shows item 2.
int CycleListView::getIndex(int slot) const {
    if (dataCount <= 0) return 0;
    // |slot| fits 32 unsigned bits, and a 32-bit division is the cheaper one.
    return static_cast<int>(static_cast<uint32_t>(std::llabs(int64_t(slot))) % static_cast<uint32_t>(dataCount));
}

void CycleListView::refresh(int count) {
    if (count <= 0) return;
    if (!strip || !rectTransform || elementWidth == 0) {
        engine::Log::error("CycleListView: no element template of positive width, nothing laid out");
        return;
    }
    dataCount = count;
    const int a = std::min(dataCount, maxDisplayedCount);
    rectTransform->setSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, elementWidth * float(a));
    maxTargetIndex = dataCount - maxDisplayedCount;
    const int f = focusIndex();
    const int h = getIndex(f);
    // Renumbers the slots so that the focused one falls within 0 to dataCount - 1, and shifts the
    // strip by as much the other way, so nothing jumps on screen. With 5 items, width 100, marker
    // at 0 and strip at -700, f is 7 and h is 2: firstIndex drops by 5 and the strip moves to
    // -200. dataCount must already be set, since getIndex divides by it.
    firstIndex += h - f;
    glm::vec3 p = strip->localPosition();
    p.x -= elementWidth * float(h - f);
    strip->setLocalPosition(p);
    if (whereToFocusOn)
        targetPosition.x = whereToFocusOn->localPosition().x - elementWidth * float(std::min(h, maxTargetIndex));
    closeToTarget = true;
    canDrag = maxDisplayedCount < dataCount;
    keepElements(std::min(dataCount, a + 1));
    int slot = firstIndex;
    for (auto& e : elements) {
        setPositionByIndex(e->transform(), slot);
        refreshElement(e, slot);
        ++slot;
    }
}

inline void CycleListView::checkIndex(const engine::Transform& s, bool willPre) {
    const engine::Transform* edge = leftEdgePoint.get();
    if (!edge || elementWidth == 0) return;
    float d = edge->localPosition().x - s.localPosition().x;
    float x = d / elementWidth;
    int m;
    if (std::fabs(x) < 1e9f) {
        // The floor in integers: exact here, and without the float rounding steps.
        const int t = static_cast<int>(x);
        // The cast truncates towards zero, so one is taken off for negative fractions: -2.5
        // truncates to -2 and becomes -3.
        m = t - (x < static_cast<float>(t));
        if (d < 0 && willPre && x - static_cast<float>(m) < 0.01f) --m;
    } else {
        float f = std::floor(x);
        if (d < 0 && willPre && x - f < 0.01f) f -= 1;
        m = static_cast<int>(std::clamp(f, -2e9f, 2e9f));
    }
    // Most frames stay on the same slot; elements destroyed meanwhile are dropped when it changes,
    // before any is recycled, and nothing reads them until then.
    if (m != firstIndex) recycle(*this, m);
}

void CycleListView::checkIndex(bool willPre) {
    if (strip) checkIndex(*strip, willPre);
}

void CycleListView::retarget() {
    // A drag beyond moveThreshold moves on at least one slot even if the same one is still
    // nearest. With width 100, marker at 0, target -200 and strip at -230, f is still 2, so slot 3
    // is chosen and the target becomes -300. A shorter drag keeps the old target and glides back.
    if (strip && whereToFocusOn && std::fabs(strip->localPosition().x - targetPosition.x) > float(moveThreshold)) {
        const int f = focusIndex();
        int slot = f;
        if (f == indexBeforeDrag) slot = strip->localPosition().x > targetPosition.x ? f - 1 : f + 1;
        targetPosition.x = whereToFocusOn->localPosition().x - elementWidth * float(slot);
    }
    closeToTarget = true;
}

void CycleListView::stopDrag(int item) {
    if (dataCount <= 0) return;
    const int f = focusIndex();
    int64_t slot;
    if (f >= 0) {
        // Stays near the current cycle instead of unwinding to the first: with 5 items, focus on
        // slot 11 and item 3, q is 2.2 and the slot is 3 + 2 * 5 = 13.
        double q = double(f) / dataCount;
        slot = item + int64_t(std::nearbyint(q)) * dataCount;
    } else {
        // Slots left of zero show |s| mod count, so aim at the nearest slot that shows the item.
        const int64_t it = std::llabs(int64_t(item)) % dataCount;
        slot = it;
        // j0 estimates the cycle, and its neighbours are tried because the division truncates.
        // With 5 items, f = -8 and item 1, j0 is 1, the candidates are -1, -6 and -11, and -6 wins
        // at distance 2.
        int64_t j0 = std::max<int64_t>(0, (-int64_t(f) - it) / dataCount);
        for (int64_t j = std::max<int64_t>(0, j0 - 1); j <= j0 + 1; ++j) {
            int64_t s = -(it + j * dataCount);
            if (std::llabs(s - f) < std::llabs(slot - f)) slot = s;
        }
    }
    // From here on drags are ignored and endDrag leaves this target alone, until beginDrag clears
    // the flag.
    isStopDrag = true;
    closeToTarget = true;
    if (whereToFocusOn) targetPosition.x = whereToFocusOn->localPosition().x - elementWidth * float(slot);
}

void CycleListView::OnBeginDrag(const engine::ui::PointerEventPtr&) {
    if (isStopDrag || !canDrag) return;
    isDragging = true;
    // retarget compares with this slot to tell whether the drag has already reached another one.
    indexBeforeDrag = focusIndex();
    closeToTarget = false;
}

void CycleListView::OnDrag(const engine::ui::PointerEventPtr& e) {
    if (isStopDrag) return;
    if (!canDrag) {
        retarget();
        return;
    }
    // Read once: the handle checks its target on every access.
    engine::RectTransform* s = strip.get();
    if (!s) return;
    checkIndex(*s, follow(*s, e) > 0);
}

void CycleListView::OnEndDrag(const engine::ui::PointerEventPtr&) { endDrag(); }

void CycleListView::endDrag() {
    isDragging = false;
    if (!isStopDrag && canDrag) retarget();
}

void CycleListView::update() {
    if (closeToTarget && strip) {
        if (glide()) {
            closeToTarget = false;
            glm::vec3 p = strip->localPosition();
            // glide reports arrival up to 0.001 short, so the strip is set exactly on the target.
            strip->setLocalPosition({targetPosition.x, p.y, p.z});
        }
        // Gliding can cross several slots, so elements are recycled here as they are during a
        // drag. A strip left of its target is moving towards earlier slots.
        checkIndex(strip->localPosition().x < targetPosition.x);
    }
    showArrows(maxDisplayedCount < dataCount, maxDisplayedCount < dataCount);
}

}  // namespace UI::Component::ListView

namespace UI::Component {

// A position of exactly x = 0 counts as Left.
MirrorChecker::EPosition MirrorChecker::side() const {
    return transform()->position().x > 0 ? EPosition::Right : EPosition::Left;
}

void MirrorChecker::start() {
    _transform = transform();
    glm::vec3 s = transform()->localScale();
    _initLocalScale = s;
    _mirrorLocalScale = {-s.x, s.y, s.z};
    _eInitPosition = side();
}

// The scale is written on every update, so a change made elsewhere after start does not last. An
// object with scale (2, 1, 1) that started at x = -3 gets (-2, 1, 1) at x = 4.
void MirrorChecker::update() {
    transform()->setLocalScale(side() == _eInitPosition ? _initLocalScale : _mirrorLocalScale);
}

}  // namespace UI::Component
