// GameSceneView::IPlayerCard: a piece view's contract (its card, cell, properties, effects and
// pointer following). Handles returned are valid for the call.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/runtime/event.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class Card;

namespace GameSceneView {

class IRoundScene;

// The events live in this base as real members, so listeners can subscribe through the interface
// alone. They take part in the piece's lifetime and go away with it.
class IPlayerCard {
public:
    using EffectCallback = std::function<void(engine::GameObject*)>;

    virtual ~IPlayerCard() = default;

    // Both values are unsigned, so compare them before subtracting: for (500, 420), new minus old
    // wraps to 4294967216 instead of giving -80.
    engine::Event<std::uint32_t, std::uint32_t> OnHPChanged;     // (oldValue, newValue)
    engine::Event<std::uint32_t, std::uint32_t> OnMaxHPChanged;  // (oldValue, newValue)
    engine::Event<std::uint32_t, std::uint32_t> OnMPChanged;     // (oldValue, newValue)
    engine::Event<IPlayerCard*> OnModelLoaded;
    // The argument points to a piece that is going away. Use it to drop stored handles, and do not
    // keep it.
    engine::Event<IPlayerCard*> OnDestroyed;
    engine::Event<std::int32_t, float, float, std::int32_t> OnPropChanged;  // (key, old, new, resultType)

    // The card arrives as a shared pointer, so an implementation can share its ownership. The
    // board view is a raw pointer and carries no ownership.
    virtual void Init(std::uint64_t playerUID, std::shared_ptr<Card> card, IRoundScene* roundScene) = 0;
    virtual void Setup(std::shared_ptr<Card> card) = 0;
    virtual void SetGrid(std::uint8_t gridIdx) = 0;
    virtual void SetGrid(std::uint8_t gridIdx, float angle) = 0;
    // A cell number has meaning only within one board, so this form passes both together: cell 35
    // is column 3, row 4 on whichever board is given.
    virtual void SetGrid(IRoundScene* roundScene, std::uint8_t gridIdx, float angle) = 0;
    virtual void SetRoundScene(IRoundScene* roundScene) = 0;
    virtual void BindEvent() = 0;
    virtual void Drop() = 0;
    virtual void ChangeGrid(std::uint8_t gridIdx) = 0;
    virtual void Destroy() = 0;
    virtual std::uint32_t GetID() const = 0;
    virtual std::uint64_t GetPlayerUID() const = 0;
    virtual std::uint32_t GetConfigID() const = 0;
    virtual std::uint8_t GetGridIdx() const = 0;
    virtual std::uint8_t GetCamp() const = 0;
    virtual bool IsDead() const = 0;
    virtual IRoundScene* GetRoundScene() const = 0;
    // Null without a card.
    virtual const std::vector<std::uint32_t>* GetEquipments() const = 0;
    virtual engine::Transform* GetBindPoint(const std::string& bindPoint) = 0;
    // Following is a begin and end pair, so each path that starts it, including a cancelled drag,
    // needs to reach EndFollowMouse().
    virtual void BeginFollowMouse(bool alignGrid) = 0;
    virtual void EndFollowMouse() = 0;
    virtual std::uint32_t GetHP() const = 0;
    virtual std::uint32_t GetMaxHP() const = 0;
    // A float, because dividing the two unsigned values directly would drop the fraction: 420 of
    // 500 is 0.84, but 0 as an integer.
    virtual float GetHPRatio() const = 0;
    virtual std::uint32_t GetMP() const = 0;
    virtual std::uint32_t GetMaxMP() const = 0;
    virtual float GetMPRatio() const = 0;
    virtual float GetProp(std::int32_t propType) const = 0;
    virtual engine::GameObject* GetGameObject() const = 0;
    virtual glm::vec3 GetPosition() const = 0;
    virtual void SetPosition(const glm::vec3& position) = 0;
    virtual glm::vec3 GetEulerAngles() const = 0;
    virtual void SetEulerAngles(const glm::vec3& angles) = 0;
    virtual void SetAngle(float angle) = 0;
    virtual void SetScale(const glm::vec3& scale) = 0;
    virtual void SetModelScaleByVector3(const glm::vec3& scale) = 0;
    virtual void SetModelScaleByFloat(float scale) = 0;
    virtual engine::GameObject* GetModel() const = 0;
    // EffectCallback is the same type as IEffect::Callback, so a callback can be handed on to
    // IEffect::Play without wrapping.
    virtual void PlayEffect(std::uint32_t effectID, EffectCallback callback) = 0;
    virtual void PlayEffect2Target(std::uint32_t effectID, engine::GameObject* target) = 0;
    virtual void PlayEffect2TargetID(std::uint32_t effectID, std::uint32_t targetID) = 0;
    virtual void PlayComposeEffect(std::uint32_t sourceID) = 0;
    // The callback is a script function's; it goes inert once the script VM closes.
    virtual void PlayEffect4Lua(std::uint32_t effectID, EffectCallback callback) = 0;
    virtual void Win() = 0;
    // Gives the number without going through GetEquipments(), whose pointer has to be tested
    // first.
    virtual std::int32_t GetEquipmentCount() const = 0;
};

}  // namespace GameSceneView
