#include "platform/engine/camera.h"

#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/application.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"

namespace engine {

Camera* Camera::main() {
    for (Camera* c : World::current().findObjectsOfType<Camera>())
        if (c->enabled() && c->gameObject()->compareTag("MainCamera")) return c;
    return nullptr;
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
    const Transform* t = transform();
    glm::vec3 v = glm::inverse(t->rotation()) * (world - t->position());
    const float w = static_cast<float>(Application::screenWidth());
    const float h = static_cast<float>(Application::screenHeight());
    if (v.z == 0.f) {
        const float inf = std::numeric_limits<float>::infinity();
        return {inf, inf, 0.f};
    }
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float aspect = h > 0.f ? w / h : 1.f;
    const float nx = v.x / (v.z * tanHalf * aspect);
    const float ny = v.y / (v.z * tanHalf);
    return {(nx + 1.f) * 0.5f * w, (ny + 1.f) * 0.5f * h, v.z};
}

}  // namespace engine
