// GameSceneView::Skill::SkillComponent: on a piece's model; plays a skill's cast animation and
// effects (launched again by the clips' PlaySkillEffect events, hits shown by their Attack events on
// the target's own skill player), keeps one effect object per active buff and shows hit reactions.
// A buff effect is held with the pool use it came with and given back only while that use lasts;
// an effect that arrives after its buff was removed or the piece reset goes straight back.
#pragma once

#include <cstdint>
#include <map>

#include <glm/vec3.hpp>

#include "battle/view/animation_event_listener.h"
#include "battle/view/i_effect.h"
#include "battle/view/i_skill.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/runtime/event.h"

namespace GameSceneView {

class BindPointComponent;
class EffectComponent;
class IAnimation;

namespace Skill {

class SkillComponent : public engine::Component, public ISkill {
public:
    struct HeldEffect {
        engine::Ref<engine::GameObject> object;
        std::uint64_t generation = 0;  // the pool's use of the object; 0: not from the pool
    };

    TargetType targetType = TargetType::Self;
    glm::vec3 targetPoint{0};
    engine::Ref<engine::GameObject> targetObject;
    std::uint32_t actorConfigID = 0;
    std::uint32_t curSkillID = 0;
    engine::Ref<AnimationEventListener> animationEventListener;
    std::map<std::uint32_t, HeldEffect> buffEffects;
    BindPointComponent* bindPointComponent = nullptr;
    IEffect* effect = nullptr;
    IAnimation* anim = nullptr;

    void CastSkill(std::uint32_t skill) override;
    void CastSkill(std::uint32_t skill, engine::GameObject* targetObject) override;
    void CastSkill(std::uint32_t skill, engine::GameObject* targetObject, const glm::vec3& targetPoint) override;
    void CastSkill(std::uint32_t skill, engine::GameObject* targetObject, const glm::vec3& targetPoint,
                   float attackSpeed) override;
    void AddBuff(std::uint32_t buff) override;
    void RemoveBuff(std::uint32_t buff) override;
    void SetActorConfigID(std::uint32_t id) override { actorConfigID = id; }
    void BeHit(std::uint32_t attackerID, std::uint32_t skillID, std::uint32_t hitEffectID) override;
    void BeHit(std::uint32_t hitEffectID) override;
    void OnReset() override;

protected:
    void awake() override;
    void onDestroy() override;

private:
    void onPlaySkillEffect(int a);
    void onAttack(int a);
    void storeBuffEffect(std::uint32_t buff, engine::GameObject* go);
    // A buff effect that arrived for me (null: destroyed meanwhile): kept while the buff's
    // removal and the reset counts are still those it was asked for under, else given back.
    static void buffEffectArrived(SkillComponent* me, std::uint32_t buff, std::uint64_t removal, std::uint64_t reset,
                                  engine::GameObject* go);
    // effect when it is the standard EffectComponent, which hands pooled instances over at once.
    EffectComponent* standardEffect();
    static void giveBack(const HeldEffect& held);
    static float gridSize();

    // Raised by RemoveBuff (per id) and OnReset (all ids): an arrival requested before is stale.
    std::map<std::uint32_t, std::uint64_t> removals_;
    std::uint64_t resets_ = 0;
    engine::Subscriptions listenerSubscriptions_;  // on the animation events
};

}  // namespace Skill
}  // namespace GameSceneView
