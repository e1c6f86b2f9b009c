// engine::Physics: ray casts against the colliders of the current world and trigger contacts.
// Ray casts skip disabled colliders, inactive objects, objects whose layer is not in the mask and
// shapes the ray starts inside; triggers are hit like other shapes. Once a frame, after the fixed
// steps, every trigger collider that begins to overlap another collider of another body (shape
// overlap; boxes as oriented boxes, spheres by their scaled radius) delivers onTriggerEnter(other)
// once for that pair to every live component of its body object (Collider::bodyObject). Main
// thread only.
#pragma once

#include <cstdint>
#include <optional>

#include <glm/glm.hpp>

#include "platform/engine/ray.h"

namespace engine {

class Collider;
class GameObject;

struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;  // the collider's object
    glm::vec3 point{0, 0, 0};
    float distance = 0;
};

class Physics {
public:
    static constexpr int32_t kAllLayers = -1;
    // The nearest hit within maxDistance on the layers of mask.
    static std::optional<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                             int32_t mask = kAllLayers);
    static std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance, int32_t mask = kAllLayers) {
        return raycast(ray.origin, ray.direction, maxDistance, mask);
    }
    // Delivers a trigger contact now, as the frame's overlap check would.
    static void injectTriggerEnter(Collider* trigger, Collider* other);
    // Whether two enabled colliders on active objects overlap.
    static bool overlaps(const Collider& a, const Collider& b);
};

}  // namespace engine
