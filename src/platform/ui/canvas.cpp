/*
 * Fits overlay canvases to the screen and rebuilds changed graphics. CanvasScaler::update stores a
 * scaleFactor in the canvas on its own object. Canvas::lateUpdate then lays the canvas out with
 * that factor, raises willRenderCanvas and rebuilds last, so graphics dirtied by a listener are
 * still rebuilt in that pass.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/rect_transform.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/graphic.h"

namespace engine::ui {

bool Canvas::isRootCanvas() const {
    GameObject* p = gameObject()->parentObject();
    return !p || !p->getComponentInParent<Canvas>();
}

Camera* Canvas::eventCamera() const {
    if (renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
    return worldCamera.get();
}

void Canvas::layOut() {
    if (renderMode != RenderMode::ScreenSpaceOverlay || !isRootCanvas()) return;
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt) return;
    const float s = scaleFactor > 0 ? scaleFactor : 1.f;
    const glm::vec2 screen(Application::screenWidth(), Application::screenHeight());
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({0, 0});
    rt->setPivot({0.5f, 0.5f});
    // With both anchors at one point, the size delta is the size itself: a 1600 x 1200 screen at
    // factor 2 gives 800 x 600, which the scale below brings back to full size.
    rt->setSizeDelta(screen / s);
    rt->setLocalScale({s, s, s});
    rt->setLocalRotation(glm::quat(1, 0, 0, 0));
    rt->setPosition({screen.x * 0.5f, screen.y * 0.5f, 0});
}

void Canvas::lateUpdate() {
    layOut();
    willRenderCanvas.raise();
    for (Graphic* g : gameObject()->getComponentsInChildren<Graphic>())
        if (g->isDirty() && g->canvas() == this) g->rebuild();
}

float CanvasScaler::factorFor(glm::vec2 screen) const {
    const glm::vec2 ref = referenceResolution;
    if (screen.x <= 0 || screen.y <= 0 || ref.x <= 0 || ref.y <= 0) return 1;
    switch (screenMatchMode) {
        case MatchWidthOrHeight: {
            // Blending logarithms lets doubling and halving cancel: 1600 x 300 against 800 x 600
            // gives a = 1 and b = -1, so a match of 0.5 yields 2^0 = 1.
            float a = std::log2(screen.x / ref.x), b = std::log2(screen.y / ref.y);
            return std::pow(2.f, a + (b - a) * matchWidthOrHeight);
        }
        case Expand: return std::min(screen.x / ref.x, screen.y / ref.y);
        case Shrink: return std::max(screen.x / ref.x, screen.y / ref.y);
        default: return 1;
    }
}

void CanvasScaler::update() {
    auto* canvas = getComponent<Canvas>();
    if (!canvas) return;
    if (uiScaleMode == ScaleMode::ScaleWithScreenSize)
        canvas->scaleFactor = factorFor({Application::screenWidth(), Application::screenHeight()});
    else if (uiScaleMode == ScaleMode::ConstantPixelSize) canvas->scaleFactor = scaleFactor;
}

}  // namespace engine::ui
