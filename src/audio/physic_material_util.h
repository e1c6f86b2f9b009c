// PhysicMaterialUtil: the ground kind of a physics material, by its name compared exactly
// ("cement", "dirt", "metal", "road", "wood"); anything else, or nothing, is Dirt.
#pragma once

#include "audio/ground_texture_type.h"

namespace engine {
class Collider;
class PhysicMaterial;
}  // namespace engine

class PhysicMaterialUtil {
public:
    static GroundTextureType getGroundTexture(const engine::Collider* collider);
    static GroundTextureType getGroundTexture(const engine::PhysicMaterial* material);
    // Dirt and Road.
    static bool isGround(GroundTextureType material);
};
