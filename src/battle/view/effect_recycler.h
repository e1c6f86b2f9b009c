// GameSceneView::EffectRecycler: on an effect instance; gives its object back to the effect pool
// lifeTime seconds after it is enabled (a delayed call of "Recyle"), or when asked (no pool: the
// object is destroyed). A pending timed return is cancelled when the instance goes back by another
// path or is disabled, so it never fires on the pooled or re-issued instance.
//
// GameSceneView::FlyEffect: an EffectRecycler for projectiles. Fly() sends it to a point or after a
// node; each frame it steps towards the target at `speed` and goes back to the pool once it is
// there or has passed it. A trigger contact with an object carrying a skill player reports the hit
// and gives the effect back; other colliders are flown through. It has no timed return.
//
// GameSceneView::DelayDestroy: destroys its object `Time` seconds after its first run.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/assets/object_tree.h"
#include "platform/engine/component.h"
#include "resources/i_effect_recycler.h"

namespace GameSceneView {

class EffectRecycler : public engine::Component, public engine::assets::SerializedFields, public IEffectRecycler {
public:
    // Set by the pool on a freshly loaded instance.
    uint32_t effectID = 0;
    float lifeTime = 1;

    void Recyle();
    void setEffectID(uint32_t id) override { effectID = id; }
    void fields(engine::FieldIO& io) override;
    const engine::MethodTable& methods() const override;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    std::uint64_t disables_ = 0;
};

class FlyEffect : public EffectRecycler {
public:
    float speed = 10;
    bool fixedY = true;
    float skillEditorDuration = 10;
    engine::Ref<engine::Transform> target;
    glm::vec3 targetPosition{0};
    glm::vec3 lastDir{0};
    uint32_t hitEffectID = 0;
    bool flying = false;
    glm::vec3 flyDir{0};
    bool track = false;

    // A speed of 0 or less keeps the current one.
    void Fly(const glm::vec3& point, float speed);
    void Fly(engine::Transform* node, float speed);
    void SetHitEffect(uint32_t effectID) { hitEffectID = effectID; }
    void Arrived() { Recyle(); }
    void fields(engine::FieldIO& io) override;

protected:
    void awake() override;
    void start() override;
    void onEnable() override;
    void update() override;
    void onTriggerEnter(engine::Collider* other) override;

private:
    void dropOwnCollider();
};

class DelayDestroy : public engine::Component, public engine::assets::SerializedFields {
public:
    float Time = 1;
    void fields(engine::FieldIO& io) override;

protected:
    void start() override;
};

}  // namespace GameSceneView
