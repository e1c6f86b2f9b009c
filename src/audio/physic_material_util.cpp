/*
 * Maps a collider or a physics material to a ground kind, the collider form handing its shared
 * material to the material form. Neither form fails: a missing collider, material or known name
 * ends as Dirt.
 */
#include "audio/physic_material_util.h"

#include "platform/engine/collider.h"

GroundTextureType PhysicMaterialUtil::getGroundTexture(const engine::Collider* collider) {
    if (!collider || !collider->sharedMaterial) return GroundTextureType::Dirt;
    return getGroundTexture(collider->sharedMaterial.get());
}

GroundTextureType PhysicMaterialUtil::getGroundTexture(const engine::PhysicMaterial* material) {
    if (!material) return GroundTextureType::Dirt;
    const std::string& n = material->name();
    if (n == "cement") return GroundTextureType::Cement;
    if (n == "metal") return GroundTextureType::Metal;
    if (n == "road") return GroundTextureType::Road;
    if (n == "wood") return GroundTextureType::Wood;
    // "dirt" needs no test of its own, as it lands here with the unknown names; "Metal" with a
    // capital does too.
    return GroundTextureType::Dirt;
}

bool PhysicMaterialUtil::isGround(GroundTextureType material) {
    return material == GroundTextureType::Dirt || material == GroundTextureType::Road;
}
