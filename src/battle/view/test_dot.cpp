/*
 * Draws two gizmo lines and records how the position of To relates to the +Z axis, refreshed on
 * each gizmo pass.
 */
#include "battle/view/test_dot.h"

#include <glm/glm.hpp>

#include "battle/view/grid_geometry.h"
#include "platform/engine/debug_draw.h"
#include "platform/engine/transform.h"

namespace GameSceneView {

void TestDot::fields(engine::FieldIO& io) { io.object("To", To)("Forward", Forward)("Length", Length); }

void TestDot::onDrawGizmos() {
    engine::GameObject* to = To.get();
    if (!to) return;
    const glm::vec3 p = to->transform()->position();
    engine::Debug::drawLine({0, 0, 0}, Forward * Length, {1, 0, 0, 1});
    engine::Debug::drawLine({0, 0, 0}, p, {0, 1, 0, 1});
    const float len = glm::length(p);
    const glm::vec3 forward(0, 0, 1);
    // A To at the origin has no direction, so Dot becomes 0 without dividing by zero; (3, 0, 4)
    // gives 0.8.
    Dot = len > 0 ? glm::dot(p / len, forward) : 0.f;
    Cross = glm::cross(p, forward);
    Angle1 = GridGeometry::FacingAngle(p);
}

}  // namespace GameSceneView
