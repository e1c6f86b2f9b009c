// GameSceneView::PlayerCard: the view of one piece on a board view. It loads the piece's model
// under its own object, equips it with the skill, animation, effect, bind-point, move and rotate
// parts (the model's own implementations win), follows its card's events once placed and keeps
// a float copy of the card's properties. Jumps and combine effects that arrive before the model
// are cached (the latest of each) and replayed when it arrives.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <glm/vec3.hpp>

#include "battle/model/battle_records.h"
#include "battle/view/i_player_card.h"
#include "battle/view/prop_map.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/runtime/event.h"

namespace GameSceneView {

class BindPointComponent;
class IAnimation;
class IEffect;
class IMove;
class IRotate;
class MouseFollower;
namespace Skill {
class ISkill;
}

// The standard skill and effect players a model lacks are added through these; each returns the
// part it added (null when none is available).
struct StandardPieceParts {
    static inline std::function<Skill::ISkill*(engine::GameObject&)> skill;
    static inline std::function<IEffect*(engine::GameObject&)> effect;
};

class PlayerCard : public engine::Component, public IPlayerCard {
public:
    IRoundScene* roundScene = nullptr;
    std::shared_ptr<Card> card;
    std::uint8_t gridIdx = 0;
    std::uint64_t playerUID = 0;
    Skill::ISkill* skill = nullptr;
    IAnimation* anim = nullptr;
    IMove* move = nullptr;
    IRotate* rotate = nullptr;
    IEffect* effect = nullptr;
    engine::Ref<MouseFollower> mouseFollower;
    BindPointComponent* bindPointComponent = nullptr;
    engine::GameObject* model = nullptr;
    PropMap props;
    bool isMainRole = false;
    std::uint32_t cacheComposeEffect = 0;
    RecordPtr<protoMsg::ActionJump> cacheMove;

    void Init(std::uint64_t playerUID, std::shared_ptr<Card> card, IRoundScene* roundScene) override;
    void Setup(std::shared_ptr<Card> card) override;
    void SetGrid(std::uint8_t gridIdx) override;
    void SetGrid(std::uint8_t gridIdx, float angle) override;
    void SetGrid(IRoundScene* roundScene, std::uint8_t gridIdx, float angle) override;
    void SetRoundScene(IRoundScene* roundScene) override;
    void BindEvent() override;
    void Drop() override;
    void ChangeGrid(std::uint8_t gridIdx) override;
    void Destroy() override;
    std::uint32_t GetID() const override;
    std::uint64_t GetPlayerUID() const override { return playerUID; }
    std::uint32_t GetConfigID() const override;
    std::uint8_t GetGridIdx() const override { return gridIdx; }
    std::uint8_t GetCamp() const override;
    bool IsDead() const override;
    IRoundScene* GetRoundScene() const override { return roundScene; }
    const std::vector<std::uint32_t>* GetEquipments() const override;
    engine::Transform* GetBindPoint(const std::string& bindPoint) override;
    void BeginFollowMouse(bool alignGrid) override;
    void EndFollowMouse() override;
    std::uint32_t GetHP() const override;
    std::uint32_t GetMaxHP() const override;
    float GetHPRatio() const override;
    std::uint32_t GetMP() const override;
    std::uint32_t GetMaxMP() const override;
    float GetMPRatio() const override;
    float GetProp(std::int32_t propType) const override;
    engine::GameObject* GetGameObject() const override { return gameObject(); }
    glm::vec3 GetPosition() const override;
    void SetPosition(const glm::vec3& position) override;
    glm::vec3 GetEulerAngles() const override;
    void SetEulerAngles(const glm::vec3& angles) override;
    void SetAngle(float angle) override;
    void SetScale(const glm::vec3& scale) override;
    void SetModelScaleByVector3(const glm::vec3& scale) override;
    void SetModelScaleByFloat(float scale) override;
    engine::GameObject* GetModel() const override { return model; }
    void PlayEffect(std::uint32_t effectID, EffectCallback callback) override;
    void PlayEffect2Target(std::uint32_t effectID, engine::GameObject* target) override;
    void PlayEffect2TargetID(std::uint32_t effectID, std::uint32_t targetID) override;
    void PlayComposeEffect(std::uint32_t sourceID) override;
    void PlayEffect4Lua(std::uint32_t effectID, EffectCallback callback) override;
    void Win() override;
    std::int32_t GetEquipmentCount() const override;

    // Card event handlers that scripts may call too.
    void OnMove(RecordPtr<protoMsg::ActionJump> data);
    void OnDead();

    const engine::MethodTable& methods() const override;

protected:
    void onDestroy() override;

private:
    void UnBindEvent();
    void InitProp();
    void AdjustRotation();
    void OnModelArrived(engine::GameObject* instance);
    void IntervalPlayComposeEffect(std::uint32_t effectID);
    void OnCastSkill(RecordPtr<protoMsg::ActionCastSkill> data);
    void OnAddBuff(RecordPtr<protoMsg::ActionAddBuff> data);
    void OnRemoveBuff(RecordPtr<protoMsg::ActionRemoveBuff> data);
    void OnBeHit(RecordPtr<protoMsg::ActionBeHit> data);
    void OnChangeProp(RecordPtr<protoMsg::ActionChangeProp> data);
    void OnDropItem(RecordPtr<protoMsg::ActionDropItem> data);
    void OnReset(std::uint8_t gridIdx, float angle);
    void Hide();
    void Show();
    void InternalReset();
    float GetAttackSpeed() const;

    std::shared_ptr<Card> bound_;  // the card whose events are subscribed
    engine::Subscriptions cardSubscriptions_;
};

// Server floats narrowed for the view: saturated to int64 (NaN 0), then the low 32 or 8 bits.
std::uint32_t lowBits32(float value);
std::uint8_t lowBits8(float value);

}  // namespace GameSceneView
