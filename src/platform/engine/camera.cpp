/*
 * Converts points between world space and screen pixels and builds the view and projection
 * matrices. Both point conversions work in the camera's own frame, with depth along +z, and scale
 * by the tangent of half the vertical field of view and by aspect(), so they undo each other only
 * while they share that scaling.
 */
#include "platform/engine/camera.h"

#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>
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
    // At a 90 degree field of view tanHalf is 1, so on an 800x600 screen the local point (0, 1, 2)
    // gives ny = 0.5 and y = 450. Behind the camera v.z is negative, which mirrors x and y, so
    // callers have to check the returned z.
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float nx = v.x / (v.z * tanHalf * aspect());
    const float ny = v.y / (v.z * tanHalf);
    return {(nx + 1.f) * 0.5f * w, (ny + 1.f) * 0.5f * h, v.z};
}

float Camera::aspect() const {
    const float w = static_cast<float>(Application::screenWidth());
    const float h = static_cast<float>(Application::screenHeight());
    return h > 0.f ? w / h : 1.f;
}

Ray Camera::screenPointToRay(const glm::vec3& screen) const {
    const float w = static_cast<float>(Application::screenWidth());
    const float h = static_cast<float>(Application::screenHeight());
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float nx = w > 0.f ? screen.x / w * 2.f - 1.f : 0.f;
    const float ny = h > 0.f ? screen.y / h * 2.f - 1.f : 0.f;
    glm::vec3 local(nx * tanHalf * aspect(), ny * tanHalf, 1.f);
    const Transform* t = transform();
    glm::vec3 dir = t->rotation() * glm::normalize(local);
    // Uses local before normalizing: its z is 1, so scaling by nearClipPlane lands on the near
    // plane off the centre too.
    glm::vec3 origin = t->position() + t->rotation() * (local * nearClipPlane);
    return {origin, dir};
}

glm::mat4 Camera::projectionMatrix() const {
    return glm::perspective(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    glm::mat4 objectToWorld = glm::translate(glm::mat4(1), t->position()) * glm::mat4_cast(t->rotation());
    // The z flip comes after the inverse, so it acts in camera space.
    return glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * glm::inverse(objectToWorld);
}

}  // namespace engine
