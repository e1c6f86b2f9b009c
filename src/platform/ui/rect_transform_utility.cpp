#include "platform/ui/rect_transform_utility.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/application.h"
#include "platform/engine/transform.h"

namespace engine::ui {

Ray RectTransformUtility::screenPointToRay(const Camera* cam, glm::vec2 p) {
    if (!cam) return {{p.x, p.y, 0}, {0, 0, 1}};
    const float w = float(Application::screenWidth()), h = float(Application::screenHeight());
    const float tanHalf = std::tan(glm::radians(cam->fieldOfView) * 0.5f);
    const float aspect = h > 0 ? w / h : 1.f;
    const float nx = w > 0 ? p.x / w * 2 - 1 : 0, ny = h > 0 ? p.y / h * 2 - 1 : 0;
    glm::vec3 local(nx * tanHalf * aspect, ny * tanHalf, 1);
    const Transform* t = cam->transform();
    return {t->position(), glm::normalize(t->rotation() * local)};
}

std::optional<glm::vec3> RectTransformUtility::screenPointToWorldPointInRectangle(const RectTransform& rect,
                                                                                  glm::vec2 p, const Camera* cam) {
    Ray ray = screenPointToRay(cam, p);
    glm::vec3 normal = rect.rotation() * glm::vec3(0, 0, -1);
    glm::vec3 origin = rect.position();
    float denom = glm::dot(ray.direction, normal);
    if (std::fabs(denom) < 1e-6f) return std::nullopt;
    float d = glm::dot(origin - ray.origin, normal) / denom;
    // Overlay points are met whichever side of z = 0 the plane lies.
    if (cam && d < 0) return std::nullopt;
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
    Rect r = rect.rect();
    return local->x >= r.x && local->x <= r.x + r.width && local->y >= r.y && local->y <= r.y + r.height;
}

}  // namespace engine::ui
