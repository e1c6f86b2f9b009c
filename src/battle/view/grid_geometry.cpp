/*
 * Converts between cell numbers and offsets in a board's frame, and turns a direction into a
 * facing angle. The functions share no state, and unusable input yields a marker or default.
 */
#include "battle/view/grid_geometry.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

namespace GameSceneView {

namespace {
// floor(v) as an index in [0, limit), or -1 outside (NaN included), without converting out of range.
int cellIndex(double v, int limit) {
    double f = std::floor(v);
    if (!(f >= 0.0 && f < limit)) return -1;
    return static_cast<int>(f);
}
}  // namespace

glm::vec3 GridGeometry::Grid2Offset(float gridSize, std::uint8_t gridIdx) {
    const int column = gridIdx % Width, row = gridIdx / Width;
    // With size 2, cell 10 is column 2, row 1, so its centre is (5, 0, -3).
    return {gridSize * (static_cast<float>(column) + 0.5f), 0.f, -gridSize * (static_cast<float>(row) + 0.5f)};
}

std::uint8_t GridGeometry::Offset2Grid(float gridSize, const glm::vec3& o) {
    const int column = cellIndex(static_cast<double>(o.x / gridSize), Width);
    if (column < 0) return OutsideColumn;
    const int row = cellIndex(static_cast<double>(-o.z / gridSize), Height);
    if (row < 0) return OutsideRow;
    return static_cast<std::uint8_t>(column + Width * row);
}

float GridGeometry::FacingAngle(const glm::vec3& p) {
    const float len = glm::length(p);
    if (!(len > 0.f) || !std::isfinite(len)) return 90.f;
    const glm::vec3 forward(0, 0, 1);
    const float dot = std::clamp(glm::dot(p / len, forward), -1.f, 1.f);  // rounding may leave +-1
    float angle = std::acos(dot) * 57.29578f;
    // acos covers only 0..180, so the side comes from the cross product, whose y is -p.x: (-1, 0,
    // 0) gives 90, then 270.
    if (glm::cross(p, forward).y > 0.f) angle = 360.f - angle;
    // Subtracting a tiny angle can round to 360.
    return angle >= 360.f ? 0.f : angle;
}

}  // namespace GameSceneView
