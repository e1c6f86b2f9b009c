// OverlapChecker: a handle's screen rectangle (the lower-left 80 % of its bounding box, so that
// neighbours may touch) and whether it overlaps any other registered checker: red while it does,
// pure white once free. Only the checker being updated recolours. OverlapManager is the registry
// of checkers; a checker leaves it when destroyed. Corners project through the camera of the UI
// manager's canvas; without one, as an overlay (world point = screen point). Main thread only.
#pragma once

#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "foundation/singleton.h"
#include "platform/engine/component.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/ref.h"
#include "platform/runtime/color.h"
#include "platform/runtime/rect.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/image.h"

namespace UI::Component {

class OverlapChecker : public engine::Component, public engine::ui::IDragHandler {
public:
    enum class EState { White = 0, Red = 1 };

    engine::Ref<engine::RectTransform> _rectTransform;
    engine::Rect Rect;
    std::array<glm::vec3, 4> _vs{};
    std::vector<engine::Ref<engine::ui::Image>> images;
    engine::Color _colorRed{1, 0, 0, 1};
    EState EStateCurrent = EState::White;
    float _rate = 0.8f;

    void UpdateChecker();
    bool IsOverlap(const OverlapChecker& checker) const;
    void SetColor(EState eState);
    void OnDrag(const engine::ui::PointerEventPtr& e) override { UpdateChecker(); }

protected:
    void start() override;
    void onDestroy() override;
};

class OverlapManager : public Singleton<OverlapManager> {
public:
    // "rect add logic error" for a checker already listed.
    void AddToRectList(OverlapChecker* checker);
    void RemoveFromRectList(const OverlapChecker* checker);
    bool Check(const OverlapChecker* checker) const;
    void ClearRectList() { _checkers.clear(); }
    const std::vector<engine::Ref<OverlapChecker>>& checkers() const { return _checkers; }

private:
    std::vector<engine::Ref<OverlapChecker>> _checkers;
};

}  // namespace UI::Component
