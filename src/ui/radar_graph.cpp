/*
 * Keeps a radar chart's shape in the positions of its child transforms: setValue moves them and
 * marks the graphic dirty, and onPopulateMesh builds the mesh from where they stand.
 */
#include "ui/radar_graph.h"

#include <cmath>

#include "platform/engine/log.h"

void RadarGraph::clear() {
    for (engine::Transform* c : transform()->children()) c->setLocalPosition({0, 0, 0});
}

void RadarGraph::setValue(const std::vector<float>& values, float r) {
    bool finite = std::isfinite(r);
    // The product is tested too, since two finite floats can overflow: 1e30 * 1e30 exceeds the
    // float range.
    for (float v : values) finite = finite && std::isfinite(v) && std::isfinite(v * r);
    if (!finite) {
        engine::Log::warning("RadarGraph " + name() + ": values and radius must be finite, keeps its last shape");
        return;
    }
    // Tips beyond the given values then lie at the origin instead of keeping their old places.
    clear();
    if (values.empty()) return;
    const auto& kids = transform()->children();
    const float n = static_cast<float>(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        if (i + 1 >= kids.size()) return;
        // The circle is divided by the number of values, not of tips: with five, axis 1 lies at 90
        // - 72 = 18 degrees.
        float angle = 1.5707964f - (6.2831855f / n) * static_cast<float>(i);
        kids[i + 1]->setLocalPosition(glm::vec3(std::cos(angle), std::sin(angle), 0) * r * values[i]);
    }
    setAllDirty();
}

void RadarGraph::onPopulateMesh(engine::ui::VertexHelper& vh) {
    const auto& kids = transform()->children();
    if (kids.empty()) return;
    auto c = engine::ui::Color32::from(color());
    vh.clear();
    for (engine::Transform* k : kids) vh.addVert(k->localPosition(), c, {0, 0});
    // A chart short of tips gets only the triangles whose vertices exist.
    const int count = static_cast<int>(kids.size());
    for (int i = 1; i <= 5; ++i) {
        // The last tip closes the fan back to tip 1. With four children only (0, 1, 2) and (0, 2,
        // 3) are added.
        int next = i == 5 ? 1 : i + 1;
        if (i < count && next < count) vh.addTriangle(0, i, next);
    }
}
