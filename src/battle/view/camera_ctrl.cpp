/*
 * Turns pointer input into picks and into camera movement over the focused board. Focus() hangs
 * the camera on a board's node and stores the border limits. BeginDrag() notes the pointer, and
 * lateUpdate() then moves the camera by the pointer's travel until EndDrag() or UnFocus().
 */
#include "battle/view/camera_ctrl.h"

#include "foundation/tdebug.h"
#include "platform/engine/input.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/log.h"
#include "platform/engine/physics.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

namespace GameSceneView {

void CameraCtrl::awake() {
    // Set before the camera check, so a controller without a camera still becomes Instance.
    instance_ = this;
    cam = getComponent<engine::Camera>();
    if (!cam) return engine::Log::error("CameraCtrl cam is null");
    mapLayerMask = static_cast<int>(engine::LayerMask::bit(engine::LayerMask::NameToLayer("Map")));
}

void CameraCtrl::fields(engine::FieldIO& io) { io("maxRayDistance", maxRayDistance)("dragSpeed", dragSpeed); }

engine::GameObject* CameraCtrl::Pick(int layer) {
    glm::vec3 p = engine::Input::mousePosition();
    return Pick(glm::vec2(p.x, p.y), layer);
}

// layer is a bit mask handed straight to the raycast, whereas EnableDrag() takes a layer index and
// builds the mask itself.
engine::GameObject* CameraCtrl::Pick(const glm::vec2& screenPosition, int layer) {
    engine::Camera* c = cam.get();
    if (!c) return nullptr;
    engine::Ray ray = c->screenPointToRay({screenPosition.x, screenPosition.y, 0});
    auto hit = engine::Physics::raycast(ray, maxRayDistance, layer);
    return hit ? hit->gameObject : nullptr;
}

// A drag may start when the ray meets nothing outside excludeLayer, so a hit on any other layer
// blocks it.
bool CameraCtrl::EnableDrag(int excludeLayer) {
    return Pick(static_cast<int>(~engine::LayerMask::bit(excludeLayer))) == nullptr;
}

void CameraCtrl::BeginDrag() {
    lastScreenPosition = engine::Input::mousePosition();
    draging = true;
}

// Works on world positions; an unset border does not limit. With left x 5 and right x 3, an x of 4
// becomes 5 and then 3.
glm::vec3 CameraCtrl::ApplyLimits(glm::vec3 p) const {
    if (up && p.z > up->z) p.z = up->z;
    if (down && p.z < down->z) p.z = down->z;
    if (left && p.x < left->x) p.x = left->x;
    if (right && p.x > right->x) p.x = right->x;
    return p;
}

void CameraCtrl::lateUpdate() {
    if (!draging) return;
    const glm::vec3 pointer = engine::Input::mousePosition();
    const glm::vec3 delta = pointer - lastScreenPosition;
    // Screen y drives world z, and the height stays. A pointer move of 10 in x at dragSpeed 0.5
    // and a frame time of 0.02 gives a step of 0.1, which is subtracted from the camera's x.
    const glm::vec3 step = glm::vec3(delta.x, 0, delta.y) * dragSpeed * engine::Time::deltaTime();
    transform()->setPosition(ApplyLimits(transform()->position() - step));
    lastScreenPosition = pointer;
}

void CameraCtrl::Focus(engine::Transform* parent, std::optional<glm::vec3> upBorder,
                       std::optional<glm::vec3> downBorder, std::optional<glm::vec3> leftBorder,
                       std::optional<glm::vec3> rightBorder) {
    if (!parent) return TDebug::logError("Focus trans is null");
    transform()->setParent(parent, false);
    // Zero offset and identity rotation give the camera exactly the pose of the board's node.
    transform()->setLocalPosition({0, 0, 0});
    transform()->setLocalRotation(glm::quat(1, 0, 0, 0));
    up = upBorder;
    down = downBorder;
    left = leftBorder;
    right = rightBorder;
}

void CameraCtrl::UnFocus() {
    transform()->setParent(nullptr, true);
    draging = false;
    up = down = left = right = std::nullopt;
}

std::optional<glm::vec3> CameraCtrl::PointOnMap() {
    engine::Camera* c = cam.get();
    if (!c) return std::nullopt;
    engine::Ray ray = c->screenPointToRay(engine::Input::mousePosition());
    auto hit = engine::Physics::raycast(ray, maxRayDistance, mapLayerMask);
    return hit ? std::optional<glm::vec3>(hit->point) : std::nullopt;
}

}  // namespace GameSceneView
