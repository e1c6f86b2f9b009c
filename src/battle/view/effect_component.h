// GameSceneView::EffectComponent: on a piece's model; takes an effect object from the effect pool,
// places it as its Effect row says (bind point, offset, rotation, attach), launches flying effects
// at their target's "fx_hurt" or a point, and plays the row's sound for the owner's focused board.
// A reused instance is moved to the scene root first, so it never keeps its previous piece as
// parent. Without an effect pool nothing plays; an arrival after the component is gone goes
// straight back to the pool.
#pragma once

#include <cstdint>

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
    void InitPlayerUID(std::uint64_t uid) override { playerUID = uid; }

protected:
    void awake() override;

private:
    // Places an instance from the pool, plays its row's sound and tells cb.
    void arrived(engine::GameObject* go, const cfg::Effect::Effect_item& row, TargetType type,
                 engine::GameObject* target, const glm::vec3& point, float speed, const Callback& cb);
    // False when a flying effect had no destination and went back.
    bool place(engine::GameObject* go, const cfg::Effect::Effect_item& row, TargetType type, engine::GameObject* target,
               const glm::vec3& point, float speed);
};

}  // namespace GameSceneView
