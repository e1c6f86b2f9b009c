// UI::UICoordinateConvertor: screen positions and deltas (pixels from the lower left) to world
// positions and vectors of the UI canvas. The panel manager puts it on the UI root; from then on
// the latest one serves everyone through the static operations. Its scale factor repeats the
// canvas scaler's match rule before its first frame, and again whenever the screen size differs
// from the one it was computed for. Main thread only.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/transform.h"

namespace UI {

class UICoordinateConvertor : public engine::Component {
public:
    static inline engine::Ref<UICoordinateConvertor> instance;
    float scaleFactor = 1;
    engine::Ref<engine::Transform> canvasTrans;

    // Without a converter or its canvas transform each logs "请配置UICoordinateConvertor", asks
    // for a debug pause and returns (x, y, 0).
    static glm::vec3 toUIWorld(glm::vec2 screenPoint);
    // Rotation and scale of the canvas root applied, no translation.
    static glm::vec3 toUIWorldDelta(glm::vec2 delta);
    // 1 without a converter.
    static float getScaleFactor();
    // Match mode 0 (by the match weight), 1 expand, 2 shrink, any other 1; a zero screen or
    // reference side gives 1 and one error line.
    void calcScaleFactor();

protected:
    void awake() override;
    void start() override { calcScaleFactor(); }
    void onDestroy() override;

private:
    // The converter, its factor brought up to the current screen size.
    static UICoordinateConvertor* current();

    bool m_Computed = false;
    glm::vec2 m_ComputedFor{0, 0};
};

}  // namespace UI
