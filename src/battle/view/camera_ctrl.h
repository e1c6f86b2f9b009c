// GameSceneView::CameraCtrl: the battle camera. Picks by a ray from its camera, drags over the
// focused board within the border limits (a step scaled by the frame time, after each frame
// while dragging), and attaches to a board's "Camera" node on Focus. The newest controller is
// Instance; it reads null once that controller is destroyed. Without a camera component (logged
// when created) nothing is picked and EnableDrag gives true. Fields from templates:
// "maxRayDistance", "dragSpeed".
#pragma once

#include <optional>

#include <glm/vec3.hpp>

#include "battle/view/i_camera.h"
#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/serialized_fields.h"

namespace GameSceneView {

class CameraCtrl : public engine::Component, public ICamera, public engine::SerializedFields {
public:
    static ICamera* Instance() { return instance_.get(); }

    float maxRayDistance = 50;
    float dragSpeed = 0.5f;
    bool draging = false;
    engine::Ref<engine::Camera> cam;
    int mapLayerMask = 0;
    glm::vec3 lastScreenPosition{0, 0, 0};
    std::optional<glm::vec3> up, down, left, right;

    using ICamera::Pick;
    engine::GameObject* Pick(int layer) override;
    engine::GameObject* Pick(const glm::vec2& screenPosition, int layer) override;
    bool EnableDrag(int excludeLayer) override;
    void BeginDrag() override;
    void EndDrag() override { draging = false; }
    void Focus(engine::Transform* parent, std::optional<glm::vec3> upBorder, std::optional<glm::vec3> downBorder,
               std::optional<glm::vec3> leftBorder, std::optional<glm::vec3> rightBorder) override;
    void UnFocus() override;

    // The limits in their order: up, down (z), left, right (x); when they cross the later wins.
    glm::vec3 ApplyLimits(glm::vec3 position) const;
    void fields(engine::FieldIO& io) override;

protected:
    void awake() override;
    void lateUpdate() override;

private:
    // Where the ray under the pointer meets the "Map" layer.
    std::optional<glm::vec3> PointOnMap();

    static inline engine::Ref<CameraCtrl> instance_;
};

}  // namespace GameSceneView
