/*
 * Pointer handlers here mostly record state, and the update methods turn it into per-frame
 * results: a drag delta, a tilt or the timed actions that are due. Drags end through one
 * idempotent method per class, so several end signals for one drag do no harm. The timed list
 * depends on its order by due time, which a press resets and each update restores.
 */
#include "ui/input_components.h"

#include <cmath>
#include <limits>

#include "platform/engine/application.h"
#include "platform/engine/time.h"
#include "ui/ui_coordinate_convertor.h"
#include "ui/ui_manager.h"

namespace UI::Component {

void DragDeltaChecker::OnDrag(const engine::ui::PointerEventPtr& e) {
    if (!e) return;
    if (!pointer) {
        pointer = e;
        currentPosition = e->position;
        // Backs up by the event's own delta so the first movement counts: at x 100 with delta 4,
        // lastPosition is 96 and the next update yields 4, not 0.
        lastPosition = e->position - e->delta;
    } else if (pointer->pointerId == e->pointerId) {
        currentPosition = e->position;
    }
}

void DragDeltaChecker::update() {
    if (!pointer) return;
    // Covers all drag events since the last update: 100 to 103 to 105 gives 5. A frame without
    // events gives 0.
    _delta = currentPosition - lastPosition;
    lastPosition = currentPosition;
}

void DragDeltaChecker::clear() {
    // Without a pointer the delta is already zero, since update sets it only while one is
    // followed.
    if (!pointer) return;
    pointer = nullptr;
    _delta = {0, 0};
}

void StoppableDragDeltaChecker::stopDrag(bool stop) {
    isStop = stop;
    // Forgetting the pointer also means that movement made while stopped is not reported as a jump
    // after resuming.
    if (stop) clear();
}

void DragFollower::OnBeginDrag(const engine::ui::PointerEventPtr&) {
    isDragging = true;
    originalPosition = transform()->position();
}

void DragFollower::OnDrag(const engine::ui::PointerEventPtr& e) {
    if (!rectTrans || !e) return;
    // Adding deltas keeps the offset between pointer and rectangle, where setting the pointer
    // position would make it jump.
    rectTrans->setPosition(rectTrans->position() + UICoordinateConvertor::toUIWorldDelta(e->delta));
}

void DragFollower::endDrag() {
    // Several signals can end one drag; without this check a later one would move the object to a
    // stale originalPosition.
    if (!isDragging) return;
    isDragging = false;
    transform()->setPosition(originalPosition);
}

void PressHoldButton::setIsDown(bool down) {
    if (down == _isDown) return;
    // Set before the events run, so a listener reads the new state and setting the same state
    // again does nothing.
    _isDown = down;
    if (down) OnButtonDown.invoke();
    else OnButtonUp.invoke();
}

void RotateChecker::start() {
    if (!_canvas) _canvas = UI::UIManager::instance()->Canvas;
}

void RotateChecker::update() {
    if (!_canvas) return;
    glm::vec3 world = transform()->position();
    engine::Camera* cam = _canvas->eventCamera();
    // Without an event camera the world position is taken as the screen position.
    glm::vec3 screen = cam ? cam->worldToScreenPoint(world) : world;
    const int halfW = engine::Application::screenWidth() / 2;
    const int halfH = engine::Application::screenHeight() / 2;
    // A zero screen side would divide by zero: skip the frame.
    if (halfW == 0 || halfH == 0) return;
    glm::vec3 e = transform()->eulerAngles();
    // Offset from the screen centre as a share of half the screen. At 1920x1080 with both factors
    // 10, a point at (1440, 270) gives x = 5 and y = 5; z is kept.
    e.x = -(UpDown * (screen.y - float(halfH))) / float(halfH);
    e.y = LeftRight * (screen.x - float(halfW)) / float(halfW);
    _v = e;
    transform()->setEulerAngles(e);
}

void TimerButton::onPress(float interval, std::function<void()> action) {
    // Nothing but zero is below the smallest positive float, so just an interval of 0 means every
    // frame.
    if (std::fabs(interval) < std::numeric_limits<float>::denorm_min())
        m_executingPerFrame.push_back(std::move(action));
    else m_executingList.push_back({float(engine::Time::time()), interval, std::move(action)});
}

void TimerButton::OnPointerDown(const engine::ui::PointerEventPtr& e) {
    Button::OnPointerDown(e);
    // Everything becomes due at once, so each timed action first runs at the start of the press,
    // and equal times keep the list sorted.
    for (auto& t : m_executingList) t.executingTime = float(engine::Time::time());
}

void TimerButton::update() {
    if (!isPressed()) return;
    for (auto& a : m_executingPerFrame)
        if (a) a();
    const float now = float(engine::Time::time());
    for (auto it = m_executingList.begin(); it != m_executingList.end();) {
        // The list is sorted by due time, so the first entry not yet due ends the pass.
        if (it->executingTime > now) break;
        if (it->action) it->action();
        // Taken after the action, which may have appended entries, and before the erase, which
        // invalidates it.
        auto next = std::next(it);
        TimerEvent moved = std::move(*it);
        m_executingList.erase(it);
        // Counts from the due time, not from now, so late frames do not shift the schedule: due at
        // 10.5 with interval 0.5 and run at 10.6, it is next due at 11.0. A lone entry runs at
        // most once a frame and works off a backlog over later frames.
        moved.executingTime += moved.interval;
        auto at = m_executingList.begin();
        // Behind entries due at the same time, so actions of one interval keep their order.
        while (at != m_executingList.end() && at->executingTime <= moved.executingTime) ++at;
        // Re-inserted behind the noted entry, it comes round again this frame.
        m_executingList.insert(at, std::move(moved));
        it = next;
    }
}

}  // namespace UI::Component
