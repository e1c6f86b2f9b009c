// GameSceneView::EffectComponent: on a piece's model; takes an effect object from the effect pool,
// places it as its Effect row says (bind point, offset, rotation, attach), launches flying effects
// at their target's "fx_hurt" or a point, and plays the row's sound for the owner's focused board.
// A reused instance is moved to the scene root first, so it never keeps its previous piece as
// parent. Without an effect pool nothing plays; an arrival after the component is gone goes
// straight back to the pool.
#pragma once

#include <cstdint>
#include <functional>

#include "battle/view/i_effect.h"
#include "platform/engine/component.h"

namespace cfg::Effect {
class Effect_item;
}

namespace GameSceneView {

class BindPointComponent;

class EffectComponent : public engine::Component, public IEffect {
public:
    BindPointComponent* bindPointComponent = nullptr;
    std::uint64_t playerUID = 0;

    using IEffect::Play;
    void Play(std::uint32_t effectID, TargetType type, engine::GameObject* target, const glm::vec3& point, float speed,
              Callback cb) override;
    // Play for a caller that takes the object itself: a pooled instance is placed at once and
    // returned (null when it could not be placed); one that has to be loaded goes to the callback
    // that later() makes, which is made only then. Null as well for what plays nothing.
    engine::GameObject* PlayTaking(std::uint32_t effectID, TargetType type, engine::GameObject* target,
                                   const glm::vec3& point, float speed, const std::function<Callback()>& later);
    void InitPlayerUID(std::uint64_t uid) override { playerUID = uid; }

protected:
    void awake() override;

private:
    // Places an instance from the pool and plays its row's sound; false when it was not placed.
    bool arrived(engine::GameObject* go, const cfg::Effect::Effect_item& row, TargetType type,
                 engine::GameObject* target, const glm::vec3& point, float speed);
    // False when a flying effect had no destination and went back.
    bool place(engine::GameObject* go, const cfg::Effect::Effect_item& row, TargetType type, engine::GameObject* target,
               const glm::vec3& point, float speed);
};

}  // namespace GameSceneView
