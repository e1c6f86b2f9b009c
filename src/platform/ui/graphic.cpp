/*
 * Implements the dirty-and-rebuild cycle of drawn elements and the default quad. Setters mark the
 * mesh dirty, and rebuild later fills a new VertexHelper through onPopulateMesh and stores the
 * result.
 */
#include "platform/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/runtime/errors.h"
#include "platform/ui/canvas.h"

namespace engine::ui {

Color32 Color32::from(const Color& c) {
    // Not-a-number becomes 0 and values outside 0..1 are clamped before rounding; 0.5 gives 127.5
    // and so 128.
    auto b = [](float v) {
        return static_cast<uint8_t>(std::lround(std::clamp(std::isnan(v) ? 0.f : v, 0.f, 1.f) * 255.f));
    };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

void VertexHelper::addUIVertexQuad(const std::array<UIVertex, 4>& quad) {
    // Indices are offset by the vertices already present: a second quad starts at 4 and adds
    // (4,5,6) and (6,7,4).
    int start = currentVertCount();
    for (const auto& v : quad) addVert(v);
    addTriangle(start, start + 1, start + 2);
    addTriangle(start + 2, start + 3, start);
}

void Graphic::setColor(const Color& c) {
    if (c == color_) return;
    color_ = c;
    setVerticesDirty();
}

void Graphic::setMaterial(std::shared_ptr<assets::Material> m) {
    material_ = std::move(m);
    setAllDirty();
}

Canvas* Graphic::canvas() const { return gameObject()->getComponentInParent<Canvas>(); }

void Graphic::rebuild() {
    VertexHelper vh;
    onPopulateMesh(vh);
    mesh_ = std::move(vh.mesh());
    // Cleared after the fill, so dirtying from within onPopulateMesh does not cause another
    // rebuild.
    dirty_ = false;
    ++rebuildCount_;
}

void Graphic::onPopulateMesh(VertexHelper& vh) {
    Rect r = rectTransform() ? rectTransform()->rect() : Rect{};
    Color32 c = Color32::from(color_);
    vh.addUIVertexQuad({UIVertex{{r.x, r.y, 0}, c, {0, 0}}, UIVertex{{r.x, r.y + r.height, 0}, c, {0, 1}},
                        UIVertex{{r.x + r.width, r.y + r.height, 0}, c, {1, 1}},
                        UIVertex{{r.x + r.width, r.y, 0}, c, {1, 0}}});
}

void Graphic::fields(FieldIO& io) {
    io.prop<Color>(
        "color", [this] { return color_; }, [this](const Color& c) { setColor(c); });
    io("raycastTarget", raycastTarget);
}

}  // namespace engine::ui
