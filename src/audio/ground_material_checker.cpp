/*
 * Casts a ray down at intervals and raises onChanged when the ground material differs from the
 * last one found. With no subscribers the timer stands still.
 */
#include "audio/ground_material_checker.h"

#include "audio/physic_material_util.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/physics.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

void GroundMaterialChecker::start() {
    mask = engine::LayerMask::GetMask(
        {"Building", "Ground", "Default", "WaterCarrier", "Carrier", "furniture", "plant and rock"});
    lastMaterial = GroundTextureType::Dirt;
    timer = interval;  // the first probe comes at the first frame
}

void GroundMaterialChecker::update() {
    if (onChanged.empty()) return;
    timer += engine::Time::deltaTime();
    if (timer < interval) return;
    timer = 0;
    const glm::vec3 from = transform()->position() + glm::vec3(0, static_cast<float>(rayLength), 0);
    // The ray starts rayLength above the object and runs four times that, so a rayLength of 1
    // reaches 3 below it.
    auto hit = engine::Physics::raycast(from, {0, -1, 0}, static_cast<float>(rayLength * 4), mask);
    if (!hit) return;
    GroundTextureType material = PhysicMaterialUtil::getGroundTexture(hit->collider);
    // Since lastMaterial starts as Dirt, a first hit on dirt raises nothing.
    if (material != lastMaterial) {
        onChanged.raise(material);
        lastMaterial = material;
    }
}
