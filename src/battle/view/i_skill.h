// GameSceneView::Skill::ISkill: the skill player's contract (casts, buffs, hits, reset).
#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

namespace engine {
class GameObject;
}  // namespace engine

namespace GameSceneView {
namespace Skill {

class ISkill {
public:
    // Lets an implementation be deleted through an ISkill pointer.
    virtual ~ISkill() = default;
    virtual void CastSkill(std::uint32_t skill) = 0;
    virtual void CastSkill(std::uint32_t skill, engine::GameObject* targetObject) = 0;
    virtual void CastSkill(std::uint32_t skill, engine::GameObject* targetObject, const glm::vec3& targetPoint) = 0;
    // PlayerCard casts through this overload. targetObject is null when the cast names no target
    // or the target is not found, and attackSpeed is a multiplier, where 1 comes from a property
    // total of 100.
    virtual void CastSkill(std::uint32_t skill, engine::GameObject* targetObject, const glm::vec3& targetPoint,
                           float attackSpeed) = 0;
    virtual void AddBuff(std::uint32_t buff) = 0;
    virtual void RemoveBuff(std::uint32_t buff) = 0;
    virtual void SetActorConfigID(std::uint32_t id) = 0;
    virtual void BeHit(std::uint32_t attackerID, std::uint32_t skillID, std::uint32_t hitEffectID) = 0;
    virtual void BeHit(std::uint32_t hitEffectID) = 0;
    // PlayerCard calls this on death and again on reset, so two calls can follow each other with
    // no cast between.
    virtual void OnReset() = 0;
};

}  // namespace Skill
}  // namespace GameSceneView
