// Horizontal drag-scrolled list views that show many items with a few recycled element objects.
// The strip (template field "start") moves under a parent that also holds the focus and left-edge markers; its
// first child is the element template and slot s sits at local x = elementWidth * s.
//   ListView       a bounded list gliding so that an element rests at the focus marker
//   CycleListView  an endless list; slot s shows item |s| mod dataCount
// MirrorChecker flips its object while it is on the other side of world x = 0 than at start.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/ref.h"
#include "platform/engine/serialized_fields.h"
#include "platform/ui/event_handlers.h"

namespace UI::Component::ListView {

class ListElement : public engine::Component {
public:
    std::function<void(int)> onRefresh;
    // Runs when the element's object is destroyed (the engine's onDestroy step takes the name).
    std::function<void()> onDestroyed;
    void refreshIndex(int index) {
        if (onRefresh) onRefresh(index);
    }

protected:
    void onDestroy() override {
        if (onDestroyed) onDestroyed();
    }
};

// What both lists share: markers, the element pool, slot recycling, glide and drag following.
class ListViewBase : public engine::Component,
                     public engine::SerializedFields,
                     public engine::ui::IBeginDragHandler,
                     public engine::ui::IDragHandler,
                     public engine::ui::IEndDragHandler {
public:
    // The moving strip ("start" in templates; the name is the engine's start step).
    engine::Ref<engine::RectTransform> strip;
    engine::Ref<engine::Transform> whereToFocusOn;
    float speed = 10;
    engine::Ref<engine::Transform> leftEdgePoint;
    engine::Ref<engine::GameObject> left, right;

    int dataCount = 0;
    int firstIndex = 0;
    float elementWidth = 0;
    std::deque<engine::Ref<ListElement>> elements;
    glm::vec3 targetPosition{0, 0, 0};
    bool closeToTarget = true;
    engine::Ref<engine::RectTransform> rectTransform;
    bool canDrag = false;
    int maxTargetIndex = 0;
    std::vector<engine::Ref<ListElement>> pool;
    bool isDragging = false;
    std::function<void(ListElement*)> onElementCreated;

    engine::GameObject* elementTemplate() const;
    ListElement* getElement();
    void destroyElement(ListElement* element);
    void updateIndex(int newFirst);
    void setPositionByIndex(engine::Transform* t, int slot) const;

    // "start", "whereToFocusOn", "leftEdgePoint", "left", "right" as paths from the root, "speed".
    void fields(engine::FieldIO& io) override;

protected:
    int focusIndex() const;
    virtual void refreshElement(ListElement* e, int slot) = 0;
    virtual void retarget() = 0;
    virtual void endDrag() = 0;
    // Moves the strip towards the target; true when it came within reach.
    bool glide();
    // Adds the pointer's delta to the strip; the x moved.
    float follow(engine::Transform& strip, const engine::ui::PointerEventPtr& e);
    // Keeps `count` elements: surplus from the end to the pool, new ones appended.
    void keepElements(int count);
    // Drops destroyed elements; the number left.
    int prune();
    // updateIndex with the list's own refreshElement, bound statically for a final list.
    template <class List>
    static void recycle(List& list, int newFirst);
    static float widthOf(const engine::GameObject* o);
    void showArrows(bool pre, bool next);

    void onDisable() override;
    void onApplicationFocus(bool focus) override;

private:
    uint64_t deathsSeen_ = ~uint64_t(0);  // engine deaths at the last prune
};

class ListView : public ListViewBase {
public:
    int maxDisplayedCount = 0;

    bool hasPre() const { return focusIndex() > 0; }
    bool hasNext() const { return focusIndex() + maxDisplayedCount < dataCount; }
    void refresh(int count);
    int getCurrentIndexNoCheck() const { return focusIndex(); }
    void retarget() override;
    void checkIndex(bool willPre);

    void OnBeginDrag(const engine::ui::PointerEventPtr& e) override;
    void OnDrag(const engine::ui::PointerEventPtr& e) override;
    void OnEndDrag(const engine::ui::PointerEventPtr& e) override;

    void fields(engine::FieldIO& io) override;

protected:
    void awake() override;
    void start() override;
    void update() override;
    void refreshElement(ListElement* e, int slot) override { e->refreshIndex(slot); }
    void endDrag() override;
};

class CycleListView final : public ListViewBase {
public:
    uint32_t moveThreshold = 10;
    int maxDisplayedCount = 0;
    int indexBeforeDrag = 0;
    bool isStopDrag = false;

    void init();
    bool hasPre() const { return maxDisplayedCount < dataCount; }
    bool hasNext() const { return maxDisplayedCount < dataCount; }
    void refresh(int count);
    int getFocusIndex() const { return focusIndex(); }
    int getIndex() const { return getIndex(focusIndex()); }
    int getIndex(int slot) const;
    void refreshElement(ListElement* e, int slot) override { e->refreshIndex(getIndex(slot)); }
    void retarget() override;
    void checkIndex(bool willPre);
    // Locks dragging and sends the list to the item.
    void stopDrag(int item);
    void beginDrag() { isStopDrag = false; }

    void OnBeginDrag(const engine::ui::PointerEventPtr& e) override;
    void OnDrag(const engine::ui::PointerEventPtr& e) override;
    void OnEndDrag(const engine::ui::PointerEventPtr& e) override;

    void fields(engine::FieldIO& io) override;

protected:
    void update() override;
    void endDrag() override;

private:
    void checkIndex(const engine::Transform& strip, bool willPre);
};

}  // namespace UI::Component::ListView

namespace UI::Component {

class MirrorChecker : public engine::Component {
public:
    enum class EPosition : int32_t { Left = 0, Right = 1 };
    glm::vec3 _initLocalScale{1, 1, 1};
    glm::vec3 _mirrorLocalScale{-1, 1, 1};
    engine::Ref<engine::Transform> _transform;
    EPosition _eInitPosition = EPosition::Left;

protected:
    void start() override;
    void update() override;

private:
    EPosition side() const;
};

}  // namespace UI::Component
