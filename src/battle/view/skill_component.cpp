/*
 * Turns rows of the skill and buff tables into animations and effects on one model. A cast stores
 * its skill, target and point in the component, plays the row's animation and launches its effect;
 * clip events come later through the listener hooked up in awake and read that stored cast, so a
 * newer cast redirects events still to come. Buff effects may arrive after the request, so AddBuff
 * notes two counters that RemoveBuff and OnReset raise, and buffEffectArrived compares them before
 * keeping the object.
 */
#include "battle/view/skill_component.h"

#include <string>
#include <typeinfo>

#include "battle/view/animation_component.h"
#include "battle/view/bind_point_component.h"
#include "battle/view/effect_component.h"
#include "battle/view/effect_recycler.h"
#include "battle/view/i_animation.h"
#include "battle/view/i_game_scene_view.h"
#include "battle/view/scene_view_instance.h"
#include "foundation/tdebug.h"
#include "platform/engine/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "resources/effect_resource.h"
#include "resources/table_resource.h"
#include "resources/tables/skill.pb.h"

namespace GameSceneView::Skill {

namespace {

// Returns null for id 0 and when there is no table resource. Only the first is logged here, so
// each caller tests the row and logs with its own context.
TableRow<cfg::Skill::skill_item> skillItem(std::uint32_t id) {
    if (id == 0) {
        engine::Log::error("GetSkillItem skillID == 0");
        return nullptr;
    }
    TableResource* tables = TableResource::instance.get();
    return tables ? tables->getTableItem<cfg::Skill::skill_item>(id) : nullptr;
}

TableRow<cfg::Skill::buff_item> buffItem(std::uint32_t id) {
    if (id == 0) {
        engine::Log::error("GetBuffItem buffID == 0");
        return nullptr;
    }
    TableResource* tables = TableResource::instance.get();
    return tables ? tables->getTableItem<cfg::Skill::buff_item>(id) : nullptr;
}

}  // namespace

void SkillComponent::awake() {
    engine::GameObject* go = gameObject();
    AnimationEventListener* listener = go->getComponentInChildren<AnimationEventListener>();
    // A model without a listener gets one beside its Animator; with neither, no clip events are
    // subscribed and only direct calls drive this component.
    if (!listener)
        if (auto* machine = go->getComponentInChildren<engine::Animator>())
            listener = machine->gameObject()->addComponent<AnimationEventListener>();
    animationEventListener = listener;
    if (listener) {
        auto& subs = listenerSubscriptions_;
        subs.add(animationEventListener, listener->OnPlaySkillEffect, this, &SkillComponent::onPlaySkillEffect);
        subs.add(animationEventListener, listener->OnAttack, this, &SkillComponent::onAttack);
    }

    // An IEffect or IAnimation already on the object wins, and a standard one is added otherwise;
    // bindPointComponent has no such fallback and may stay null.
    effect = getComponent<IEffect>();
    if (!effect) effect = go->addComponent<EffectComponent>();
    anim = getComponent<IAnimation>();
    if (!anim) anim = go->addComponent<AnimationComponent>();
    bindPointComponent = getComponent<BindPointComponent>();
}

void SkillComponent::onDestroy() { listenerSubscriptions_.clear(); }

// Scales the table's fly speeds: a flyspeed of 3 with a grid size of 2 gives 6, and without a
// scene view the factor 1 leaves it at 3.
float SkillComponent::gridSize() {
    IGameSceneView* root = SceneViewInstance();
    return root ? root->GetGridSize() : 1.0f;
}

void SkillComponent::CastSkill(std::uint32_t skill) { CastSkill(skill, nullptr, glm::vec3(0), 1); }

void SkillComponent::CastSkill(std::uint32_t skill, engine::GameObject* target) {
    CastSkill(skill, target, glm::vec3(0), 1);
}

void SkillComponent::CastSkill(std::uint32_t skill, engine::GameObject* target, const glm::vec3& point) {
    CastSkill(skill, target, point, 1);
}

void SkillComponent::CastSkill(std::uint32_t skill, engine::GameObject* target, const glm::vec3& point,
                               float attackSpeed) {
    if (skill == 0) return TDebug::logError("CastSkill skill == 0");
    // Stored before the row is looked up, for the clip events that onPlaySkillEffect and onAttack
    // handle later.
    curSkillID = skill;
    targetPoint = point;
    targetObject = target;
    auto item = skillItem(skill);
    if (!item) return TDebug::logError("CastSkill skillItem is null" + std::to_string(skill));
    targetType = static_cast<TargetType>(item->targettype());
    if (item->animation().empty()) {
        TDebug::logDebug("技能动画不存在!  skillID:" + std::to_string(skill));
    } else if (anim) {
        anim->Play(item->animation());
        if (item->isattack() == 1) anim->SetAttackSpeed(attackSpeed);
    }
    if (item->effect() != 0 && effect)
        effect->Play(item->effect(), targetType, target, point, item->flyspeed() * gridSize());
}

void SkillComponent::onPlaySkillEffect(int a) {
    auto item = skillItem(curSkillID);
    if (!item)
        return TDebug::logError("animationEventListener OnPlaySkillEffect skillItem is null curSkillID:" +
                                std::to_string(curSkillID) + "    a:" + std::to_string(a));
    if (effect)
        effect->Play(static_cast<std::uint32_t>(a), targetType, targetObject.get(), targetPoint,
                     item->flyspeed() * gridSize());
}

// The event's number is the hit effect for the target's own player. With 0, a SkillComponent there
// still plays its hit animation and skips just the effect.
void SkillComponent::onAttack(int a) {
    engine::GameObject* target = targetObject.get();
    if (!target) return;
    if (ISkill* skill = target->getComponentInChildren<ISkill>()) skill->BeHit(static_cast<std::uint32_t>(a));
}

void SkillComponent::BeHit(std::uint32_t attackerID, std::uint32_t skillID, std::uint32_t hitEffectID) {
    if (attackerID == 0) return engine::Log::error("BeHit attackerID == 0");
    if (skillID == 0) return engine::Log::error("BeHit skillID == 0");
    BeHit(hitEffectID);
}

void SkillComponent::BeHit(std::uint32_t hitEffectID) {
    if (anim) anim->Play("hit");
    if (hitEffectID != 0 && effect) effect->Play(hitEffectID);
}

void SkillComponent::AddBuff(std::uint32_t buff) {
    if (buff == 0) return engine::Log::error("AddBuff buff == 0 ");
    auto item = buffItem(buff);
    if (!item)
        return engine::Log::error("AddBuff item  is null : " + std::to_string(buff) +
                                  " 扣策划工钱！！！没有找到Buff数据。id:" + std::to_string(buff));
    if (item->effect() == 0 || !effect) return;
    // Read before the effect is requested. If buff 5 is added at count 0 and removed while its
    // effect loads, the count is 1 on arrival and the effect is given back; a second add made at
    // count 1 keeps its own.
    const std::uint64_t removal = removals_[buff], reset = resets_;
    // For an effect that has to be loaded first; one from the pool is taken at once. It captures
    // only a reference, so that wrapping it costs no allocation: it runs before PlayTaking returns.
    auto arrival = [this, buff, removal, reset] {
        return IEffect::Callback(
            [self = engine::Ref<SkillComponent>(this), buff, removal, reset](engine::GameObject* go) {
                buffEffectArrived(self.get(), buff, removal, reset, go);
            });
    };
    auto later = [&arrival] { return arrival(); };
    EffectComponent* standard = standardEffect();
    if (!standard) return effect->Play(item->effect(), TargetType::Self, gameObject(), later());
    if (engine::GameObject* go =
            standard->PlayTaking(item->effect(), TargetType::Self, gameObject(), glm::vec3(0), 0.f, later))
        buffEffectArrived(alive() ? this : nullptr, buff, removal, reset, go);
}

void SkillComponent::buffEffectArrived(SkillComponent* me, std::uint32_t buff, std::uint64_t removal,
                                       std::uint64_t reset, engine::GameObject* go) {
    if (!go) return;
    // The null test comes first because the counters live in the component. An arrival for a
    // destroyed component must still be given back, which is why this method is static.
    if (!me || me->resets_ != reset || me->removals_[buff] != removal) {
        const EffectResource* pool = EffectResource::instance.get();
        return giveBack({go, pool ? pool->useGeneration(go) : 0});
    }
    me->storeBuffEffect(buff, go);
}

EffectComponent* SkillComponent::standardEffect() {
    // Exactly the standard player: a class derived from it may play its own way.
    return effect && typeid(*effect) == typeid(EffectComponent) ? static_cast<EffectComponent*>(effect) : nullptr;
}

void SkillComponent::storeBuffEffect(std::uint32_t buff, engine::GameObject* go) {
    const EffectResource* pool = EffectResource::instance.get();
    HeldEffect held{go, pool ? pool->useGeneration(go) : 0};
    auto it = buffEffects.find(buff);
    if (it == buffEffects.end()) return void(buffEffects.emplace(buff, std::move(held)));
    // Adding a buff twice keeps one effect: the earlier object is given back, unless the same
    // object has come again, which must stay out and merely gets its new use number.
    if (it->second.object.get() != go) giveBack(it->second);
    it->second = std::move(held);
}

void SkillComponent::RemoveBuff(std::uint32_t buff) {
    // Raised even when nothing is held, since the effect may still be on its way.
    ++removals_[buff];
    auto it = buffEffects.find(buff);
    if (it == buffEffects.end()) return;
    HeldEffect held = std::move(it->second);
    buffEffects.erase(it);
    giveBack(held);
}

void SkillComponent::OnReset() {
    ++resets_;
    // The map is emptied before the effects are given back, so buffEffects does not list objects
    // being recycled. A moved-from map has unspecified contents, hence the clear.
    auto held = std::move(buffEffects);
    buffEffects.clear();
    for (auto& [buff, h] : held) giveBack(h);
}

void SkillComponent::giveBack(const HeldEffect& held) {
    engine::GameObject* go = held.object.get();
    if (!go) return;
    auto* recycler = go->getComponent<EffectRecycler>();
    if (!recycler) return engine::destroy(go);
    EffectResource* pool = EffectResource::instance.get();
    // Once the pool has handed the object to another holder it is no longer ours to give back.
    if (pool && held.generation != 0 && recycler->effectID != 0) {
        // A hold from use 4 leaves the object alone when the pool is already at use 5.
        if (pool->useGeneration(go, *recycler) == held.generation) recycler->Recyle();
        return;
    }
    // Reached without a pool, or when the hold has no use number or the recycler no effect ID, so
    // there is no use to compare.
    recycler->Recyle();
}

}  // namespace GameSceneView::Skill
