/*
 * Projects a handle's corners into a cached screen rectangle and tests it against the cached
 * rectangles of the other registered checkers. Start and each drag event run the same update,
 * which ends by setting the colour of the checker's images. The other rectangles are as their own
 * last update left them, so a handle moved without an update is tested at its old place.
 */
#include "ui/overlap_checker.h"

#include <algorithm>

#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/ui/canvas.h"
#include "ui/ui_manager.h"

namespace UI::Component {

namespace {

engine::Camera* uiCamera() {
    if (!VantorSingleton<UIManager>::exists()) return nullptr;
    UIManager* m = VantorSingleton<UIManager>::instance();
    engine::ui::Canvas* canvas = m ? m->Canvas.get() : nullptr;
    return canvas ? canvas->worldCamera.get() : nullptr;
}

}  // namespace

void OverlapChecker::start() {
    _rectTransform = engine::Ref<engine::RectTransform>(dynamic_cast<engine::RectTransform*>(transform()));
    OverlapManager::instance()->AddToRectList(this);
    // The images are gathered before the first update: SetColor stores the new state even with an
    // empty list, and its early return would then keep them from turning red.
    images.clear();
    for (engine::ui::Image* i : gameObject()->getComponentsInChildren<engine::ui::Image>()) images.emplace_back(i);
    UpdateChecker();
}

void OverlapChecker::onDestroy() {
    if (auto m = OverlapManager::instance()) m->RemoveFromRectList(this);
}

void OverlapChecker::UpdateChecker() {
    engine::RectTransform* rt = _rectTransform.get();
    if (!rt) {
        engine::Log::error("this is not a recttransform");
        return;
    }
    _vs = rt->worldCorners();
    engine::Camera* camera = uiCamera();
    float xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    for (size_t i = 0; i < _vs.size(); ++i) {
        glm::vec3 s = camera ? camera->worldToScreenPoint(_vs[i]) : _vs[i];
        // Seeding from the first corner keeps the origin out: starting at 0, corners from 100 to
        // 200 would give a box from 0 to 200.
        if (i == 0) {
            xMin = xMax = s.x;
            yMin = yMax = s.y;
            continue;
        }
        xMin = std::min(xMin, s.x);
        xMax = std::max(xMax, s.x);
        yMin = std::min(yMin, s.y);
        yMax = std::max(yMax, s.y);
    }
    // The corner stays and only the size shrinks: x from 100 to 200 gives width 100 * 0.8 = 80, a
    // tested span of 100 to 180.
    Rect = {xMin, yMin, (xMax - xMin) * _rate, (yMax - yMin) * _rate};
    SetColor(OverlapManager::instance()->Check(this) ? EState::Red : EState::White);
}

// The comparisons are strict: spans 100 to 180 and 180 to 260 only touch, which is not an overlap.
bool OverlapChecker::IsOverlap(const OverlapChecker& other) const {
    const engine::Rect& a = Rect;
    const engine::Rect& b = other.Rect;
    return b.x + b.width > a.x && a.x + a.width > b.x && b.y + b.height > a.y && a.y + a.height > b.y;
}

void OverlapChecker::SetColor(EState eState) {
    // The state starts as White, so images keep their own colours until the first overlap.
    if (eState == EStateCurrent) return;
    EStateCurrent = eState;
    engine::Color c = eState == EState::Red ? _colorRed : engine::Color{1, 1, 1, 1};
    for (auto& image : images)
        if (engine::ui::Image* i = image.get()) i->setColor(c);
}

void OverlapManager::AddToRectList(OverlapChecker* checker) {
    for (auto& c : _checkers)
        if (c.get() == checker) {
            engine::Log::error("rect add logic error");
            return;
        }
    _checkers.emplace_back(checker);
}

void OverlapManager::RemoveFromRectList(const OverlapChecker* checker) {
    // Entries whose reference is empty go out in the same pass.
    std::erase_if(_checkers, [checker](const engine::Ref<OverlapChecker>& c) { return !c || c.get() == checker; });
}

bool OverlapManager::Check(const OverlapChecker* checker) const {
    for (auto& ref : _checkers) {
        OverlapChecker* c = ref.get();
        if (!c || c == checker) continue;
        if (c->IsOverlap(*checker)) return true;
    }
    return false;
}

}  // namespace UI::Component
