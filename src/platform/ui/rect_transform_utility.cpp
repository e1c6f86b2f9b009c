/*
 * Turns a screen point into a ray, then a world point on the rectangle's plane, then a local
 * point, and finally a yes or no. Each step calls the one before it. An empty result from the
 * plane step passes up the chain and ends as false.
 */
#include "platform/ui/rect_transform_utility.h"

#include <cmath>

#include "platform/engine/transform.h"

namespace engine::ui {

Ray RectTransformUtility::screenPointToRay(const Camera* cam, glm::vec2 p) {
    if (!cam) return {{p.x, p.y, 0}, {0, 0, 1}};
    return cam->screenPointToRay({p.x, p.y, 0});
}

std::optional<glm::vec3> RectTransformUtility::screenPointToWorldPointInRectangle(const RectTransform& rect,
                                                                                  glm::vec2 p, const Camera* cam) {
    Ray ray = screenPointToRay(cam, p);
    glm::vec3 normal = rect.rotation() * glm::vec3(0, 0, -1);
    glm::vec3 origin = rect.position();
    float denom = glm::dot(ray.direction, normal);
    // Guards the division below: a ray almost parallel to the plane has no usable meeting point.
    if (std::fabs(denom) < 1e-6f) return std::nullopt;
    float d = glm::dot(origin - ray.origin, normal) / denom;
    // Overlay points are met whichever side of z = 0 the plane lies.
    if (cam && d < 0) return std::nullopt;
    // Overlay example: a plane at z = -5 gives denom -1 and d = 5 / -1 = -5, so the point lands at
    // z = -5.
    return ray.origin + ray.direction * d;
}

std::optional<glm::vec2> RectTransformUtility::screenPointToLocalPointInRectangle(const RectTransform& rect,
                                                                                  glm::vec2 p, const Camera* cam) {
    auto world = screenPointToWorldPointInRectangle(rect, p, cam);
    if (!world) return std::nullopt;
    return glm::vec2(rect.inverseTransformPoint(*world));
}

bool RectTransformUtility::rectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 p, const Camera* cam) {
    auto local = screenPointToLocalPointInRectangle(rect, p, cam);
    if (!local) return false;
    // The rectangle and the point are both in local space here, so the rectangle's rotation needs
    // no further handling.
    Rect r = rect.rect();
    return local->x >= r.x && local->x <= r.x + r.width && local->y >= r.y && local->y <= r.y + r.height;
}

}  // namespace engine::ui
