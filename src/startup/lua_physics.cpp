/*
 * Checks and normalises a script's ray before handing it to the engine's cast.
 */
#include "startup/lua_physics.h"

#include "platform/engine/physics.h"

std::optional<LuaPhysics::RaycastHit> LuaPhysics::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                          float distance, std::int32_t layerMask) {
    float length = glm::length(direction);
    // The negated comparisons also refuse NaN, which fails every ordered test.
    if (!(length > 0) || !(distance >= 0)) return std::nullopt;
    // A direction of (0, 3, 4) has length 5 and is cast as (0, 0.6, 0.8).
    auto hit = engine::Physics::raycast(origin, direction / length, distance, layerMask);
    if (!hit) return std::nullopt;
    return RaycastHit{engine::Ref<engine::GameObject>(hit->gameObject), hit->point, hit->distance};
}
