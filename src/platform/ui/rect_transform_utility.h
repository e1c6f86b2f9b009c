// engine::ui::RectTransformUtility: screen points against interface rectangles. With a camera
// the point's screen ray is met with the rectangle's plane; without one (overlay) the screen
// point is the world point, met along the world z axis.
#pragma once

#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/camera.h"
#include "platform/engine/ray.h"
#include "platform/engine/rect_transform.h"

namespace engine::ui {

class RectTransformUtility {
public:
    // The ray through a screen point: the camera's, or, without a camera, (x, y, 0) along +z.
    static Ray screenPointToRay(const Camera* cam, glm::vec2 screenPoint);
    // The point of the rectangle's plane under the screen point, in world space; nothing when
    // the ray runs parallel to the plane.
    static std::optional<glm::vec3> screenPointToWorldPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint,
                                                                       const Camera* cam);
    // The same in the rectangle's local space (x and y).
    static std::optional<glm::vec2> screenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint,
                                                                       const Camera* cam);
    // Inside when x and y of the local point lie within the rectangle (edges included).
    static bool rectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screenPoint, const Camera* cam);
};

}  // namespace engine::ui
