/*
 * Converts screen pixels to canvas world space through one shared converter. The static
 * conversions fetch it with current(), which recomputes the factor after a change of screen size,
 * and check it with ready(). They divide by scaleFactor and apply the canvas transform. start()
 * makes the first computation; until then the factor is 1.
 */
#include "ui/ui_coordinate_convertor.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/runtime/value.h"
#include "platform/ui/canvas_scaler.h"

namespace UI {

namespace {

glm::vec2 screen() { return {float(engine::Application::screenWidth()), float(engine::Application::screenHeight())}; }

}  // namespace

UICoordinateConvertor* UICoordinateConvertor::current() {
    UICoordinateConvertor* c = instance.get();
    if (c && c->m_Computed && c->m_ComputedFor != screen()) c->calcScaleFactor();
    return c;
}

static UICoordinateConvertor* ready(UICoordinateConvertor* c) {
    if (c && c->canvasTrans) return c;
    engine::Log::error("请配置UICoordinateConvertor");
    engine::Application::debugBreak();
    return nullptr;
}

void UICoordinateConvertor::awake() {
    instance = this;
    canvasTrans = transform();
}

void UICoordinateConvertor::onDestroy() {
    // Cleared only by its holder, so destroying an older converter leaves a newer one in place.
    if (instance.get() == this) instance = nullptr;
}

void UICoordinateConvertor::calcScaleFactor() {
    // Recorded before the early returns, so a refused computation is not repeated, and its error
    // not logged again, at every conversion until the screen size changes.
    m_Computed = true;
    m_ComputedFor = screen();
    auto* scaler = gameObject()->getComponent<engine::ui::CanvasScaler>();
    const glm::vec2 s = screen(), ref = scaler ? scaler->referenceResolution : glm::vec2(1);
    const float m = scaler ? scaler->matchWidthOrHeight : 0.f;
    const int mode = scaler ? scaler->screenMatchMode : -1;
    // A weight or side that is no number would make every converted position one.
    if (!std::isfinite(ref.x) || !std::isfinite(ref.y) || (mode == 0 && !std::isfinite(m))) {
        engine::Log::error(
            "UICoordinateConvertor: the canvas scaler's weight or reference size is not finite, "
            "keeps scale factor " +
            engine::formatFloat(scaleFactor));
        return;
    }
    const float last = scaleFactor;
    scaleFactor = 1;
    if (mode < 0 || mode > 2) return;
    if (!(s.x > 0 && s.y > 0 && ref.x > 0 && ref.y > 0)) {
        engine::Log::error("UICoordinateConvertor: zero screen or reference size, scale factor 1");
        return;
    }
    float f;
    if (mode == 0) {
        // Blends the two ratios as logarithms: m 0 takes the width, 1 the height. A screen twice
        // as wide and half as high as the reference gives a = 1, b = -1, and with m = 0.5 the
        // factor 2^0 = 1, where a plain average would give 1.25.
        float a = std::log2(s.x / ref.x), b = std::log2(s.y / ref.y);
        f = std::pow(2.f, a + (b - a) * m);
    } else if (mode == 1) {
        f = std::min(s.x / ref.x, s.y / ref.y);
    } else {
        f = std::max(s.x / ref.x, s.y / ref.y);
    }
    // Written as !(f > 0) so that NaN is refused too. The conversions divide by this factor, so it
    // must stay finite and positive.
    if (!(f > 0) || !std::isfinite(f)) {
        scaleFactor = last;
        engine::Log::error("UICoordinateConvertor: scale factor " + engine::formatFloat(f) + " refused, keeps " +
                           engine::formatFloat(last));
        return;
    }
    scaleFactor = f;
}

glm::vec3 UICoordinateConvertor::toUIWorld(glm::vec2 p) {
    UICoordinateConvertor* c = ready(current());
    if (!c) return {p.x, p.y, 0};
    const glm::vec2 s = screen();
    // Moves the origin from the lower left to the screen centre. On a 1920x1080 screen with factor
    // 2, pixel (1160, 640) becomes (100, 50).
    glm::vec3 v((p.x - s.x * 0.5f) / c->scaleFactor, (p.y - s.y * 0.5f) / c->scaleFactor, 0);
    return c->canvasTrans->transformPoint(v);
}

glm::vec3 UICoordinateConvertor::toUIWorldDelta(glm::vec2 d) {
    UICoordinateConvertor* c = ready(current());
    if (!c) return {d.x, d.y, 0};
    // w = 0 keeps the matrix's translation out of the result.
    glm::vec4 v(d.x / c->scaleFactor, d.y / c->scaleFactor, 0, 0);
    return glm::vec3(c->canvasTrans->localToWorldMatrix() * v);
}

// Skips ready(), so a missing converter is not logged here.
float UICoordinateConvertor::getScaleFactor() {
    UICoordinateConvertor* c = current();
    return c ? c->scaleFactor : 1.f;
}

}  // namespace UI
