// Small pointer components of panel templates: drag deltas per frame, a rectangle following a
// drag, a press-and-hold button, a screen-position tilt and a button running timed actions.
#pragma once

#include <functional>
#include <list>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/ref.h"
#include "platform/engine/serialized_fields.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_data.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_event.h"

namespace UI::Component {

// Gathers the drag events of one pointer into one delta per frame. The first pointer that drags is
// followed until clear, and delta holds the value of the last update, so a reader updated earlier
// in the frame sees the previous frame's movement.
class DragDeltaChecker : public engine::Component,
                         public engine::ui::IDragHandler,
                         public engine::ui::IEndDragHandler,
                         public engine::ui::IPointerUpHandler,
                         public engine::ui::IPointerDownHandler,
                         public engine::ui::IPointerClickHandler {
public:
    // The followed pointer's event, null between drags. While it is set, drags with another
    // pointerId are ignored.
    engine::ui::PointerEventPtr pointer;
    glm::vec2 lastPosition{0, 0};
    glm::vec2 currentPosition{0, 0};

    glm::vec2 delta() const { return _delta; }
    bool hasPointer() const { return pointer != nullptr; }
    void clear();

    void OnDrag(const engine::ui::PointerEventPtr& e) override;
    void OnEndDrag(const engine::ui::PointerEventPtr&) override { clear(); }
    void OnPointerUp(const engine::ui::PointerEventPtr&) override { clear(); }
    // A press alone starts nothing; following begins with the first OnDrag.
    void OnPointerDown(const engine::ui::PointerEventPtr&) override {}
    void OnPointerClick(const engine::ui::PointerEventPtr&) override { clear(); }

protected:
    glm::vec2 _delta{0, 0};
    void update() override;
    void onDisable() override { clear(); }
    // The release may never arrive once focus is lost, and a pointer still held would block drags
    // by other pointers.
    void onApplicationFocus(bool focus) override {
        if (!focus) clear();
    }
};

class StoppableDragDeltaChecker : public DragDeltaChecker {
public:
    // Setting this directly blocks further drag events but keeps the followed pointer;
    // stopDrag(true) drops it as well.
    bool isStop = false;
    void stopDrag(bool stop);
    void OnDrag(const engine::ui::PointerEventPtr& e) override {
        if (!isStop) DragDeltaChecker::OnDrag(e);
    }
};

// The move is temporary: the object goes back to where the drag began when the drag ends, the
// component is disabled or the application loses focus.
class DragFollower : public engine::Component,
                     public engine::ui::IBeginDragHandler,
                     public engine::ui::IDragHandler,
                     public engine::ui::IEndDragHandler {
public:
    // World position at the start of the drag, meaningful only while isDragging is true.
    glm::vec3 originalPosition{0, 0, 0};
    bool isDragging = false;
    engine::Ref<engine::RectTransform> rectTrans;

    void OnBeginDrag(const engine::ui::PointerEventPtr& e) override;
    void OnDrag(const engine::ui::PointerEventPtr& e) override;
    void OnEndDrag(const engine::ui::PointerEventPtr& e) override { endDrag(); }

protected:
    // Null when the transform is not a RectTransform; OnDrag then moves nothing.
    void awake() override { rectTrans = dynamic_cast<engine::RectTransform*>(transform()); }
    void onDisable() override { endDrag(); }
    void onApplicationFocus(bool focus) override {
        if (!focus) endDrag();
    }

private:
    void endDrag();
};

// Template fields: "OnButtonDown", "OnButtonPressHold", "OnButtonUp" (persistent listeners),
// "normalImage", "pressedHoldImg" (paths of images).
class PressHoldButton : public engine::Component,
                        public engine::SerializedFields,
                        public engine::ui::IPointerDownHandler,
                        public engine::ui::IPointerUpHandler,
                        public engine::ui::IPointerExitHandler {
public:
    using ButtonPressHoldEvent = engine::ui::UIEvent<>;
    // Down and up alternate, because setIsDown fires on a change only; hold fires in each update
    // between them.
    ButtonPressHoldEvent OnButtonDown, OnButtonPressHold, OnButtonUp;
    engine::Ref<engine::ui::Image> normalImage, pressedHoldImg;
    void fields(engine::FieldIO& io) override {
        OnButtonDown.persistentField(io, "OnButtonDown", "PressHoldButton on " + name());
        OnButtonPressHold.persistentField(io, "OnButtonPressHold", "PressHoldButton on " + name());
        OnButtonUp.persistentField(io, "OnButtonUp", "PressHoldButton on " + name());
        io.component("normalImage", normalImage).component("pressedHoldImg", pressedHoldImg);
    }

    bool isDown() const { return _isDown; }
    // Public so that code can press or release the button with the same events as a pointer.
    void setIsDown(bool down);
    // Each adds a listener calling fn; an empty fn adds nothing.
    void setDownEvent(std::function<void()> fn) { add(OnButtonDown, std::move(fn)); }
    void setHoldEvent(std::function<void()> fn) { add(OnButtonPressHold, std::move(fn)); }
    void setUpEvent(std::function<void()> fn) { add(OnButtonUp, std::move(fn)); }

    void OnPointerDown(const engine::ui::PointerEventPtr&) override {
        if (!_isDown) setIsDown(true);
    }
    void OnPointerUp(const engine::ui::PointerEventPtr&) override { release(); }
    // Leaving the button ends the hold. Coming back with the pointer still pressed does not resume
    // it, as there is no enter handler; a new press is needed.
    void OnPointerExit(const engine::ui::PointerEventPtr&) override { release(); }

protected:
    void update() override {
        // Once per frame, not per unit of time: a listener that changes a value steadily must
        // scale it by the frame time.
        if (_isDown) OnButtonPressHold.invoke();
    }
    // Sends the up event too, so listeners that began something on down can end it when the button
    // is hidden mid-press.
    void onDisable() override { release(); }
    void onApplicationFocus(bool focus) override {
        if (!focus) release();
    }

private:
    static void add(ButtonPressHoldEvent& ev, std::function<void()> fn) {
        if (fn) ev.addListener(std::move(fn));
    }
    void release() {
        if (_isDown) setIsDown(false);
    }
    bool _isDown = false;
};

// Template fields: "_canvas" (path of the canvas), "LeftRight", "UpDown".
class RotateChecker : public engine::Component, public engine::SerializedFields {
public:
    // Supplies the camera for the screen position. When the template names none, start takes the
    // canvas of the UI manager; without either, update does nothing.
    engine::Ref<engine::ui::Canvas> _canvas;
    // The y angle at the right screen edge; the left edge gives its negative and the centre 0.
    float LeftRight = 0;
    // The x angle at the bottom screen edge; the top edge gives its negative.
    float UpDown = 0;
    void fields(engine::FieldIO& io) override {
        io.component("_canvas", _canvas)("LeftRight", LeftRight)("UpDown", UpDown);
    }
    // The angles applied by the last update that was not skipped.
    glm::vec3 _v{0, 0, 0};

    void SetLeftRight(float v) { LeftRight = v; }
    void SetLeftDown(float v) { UpDown = v; }

protected:
    void start() override;
    void update() override;
};

// Runs its actions for as long as the button is pressed: those with an interval when due, those
// with interval 0 in every update. Entries stay registered after release and start over at the
// next press.
class TimerButton : public engine::ui::Button {
public:
    struct TimerEvent {
        // Absolute engine time at which the action is next due, not a remaining time.
        float executingTime = 0;
        float interval = 0;
        std::function<void()> action;
    };
    // Kept in ascending executingTime for update, which stops at the first entry not due. Being a
    // list, it lets an action append entries while update holds an iterator.
    std::list<TimerEvent> m_executingList;
    std::vector<std::function<void()>> m_executingPerFrame;

    // Adds an action and replaces none, so registering the same one twice runs it twice. An empty
    // action is accepted and skipped when its turn comes.
    void onPress(float interval, std::function<void()> action);
    void OnPointerDown(const engine::ui::PointerEventPtr& e) override;

protected:
    void update() override;
};

}  // namespace UI::Component
