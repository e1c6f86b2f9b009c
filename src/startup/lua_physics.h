// LuaPhysics: the engine's ray cast for scripts. Raycast(origin, direction, distance, layerMask)
// gives the nearest hit on those layers within the distance, or nil (nil too for a zero direction
// or a negative distance). The hit record holds the object by reference: it reads nil once the
// object is destroyed.
#pragma once

#include <cstdint>
#include <optional>

#include <glm/glm.hpp>

#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

struct LuaPhysics {
    struct RaycastHit {
        engine::Ref<engine::GameObject> gameObject;
        glm::vec3 point{0, 0, 0};
        float distance = 0;
    };

    static std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float distance,
                                             std::int32_t layerMask);
};
