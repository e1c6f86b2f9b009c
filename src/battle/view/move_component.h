// Piece movement on a board view. Mover and turner act on their object's parent (the piece root)
// when it has one, else on the object itself, in world space.
//   MoveComponent   jumps along an arc from world height 0 up to JumpHeight and down onto the
//                   target; "move" is 1 while jumping; jump and landing sounds for the owner's
//                   focused board only
//   RotateComponent turns the heading (world y angle) the shorter way at a given speed
//   MouseFollower   puts its object where the pointer ray hits the given layers, optionally
//                   snapped by OnAlign2Grid (cleared whenever the follower is enabled)
// A speed that is not a positive finite number completes at once. Mover and turner sleep through
// the frame steps while idle; Move and Rotate wake them (setting `moving` or `rotating` does not).
#pragma once

#include <cstdint>
#include <functional>

#include <glm/glm.hpp>

#include "platform/assets/object_tree.h"
#include "platform/engine/component.h"

namespace GameSceneView {

class IAnimation;

class IMove {
public:
    virtual ~IMove() = default;
    virtual void Move(const glm::vec3& target, float speed, float elapseTime) = 0;
    virtual void OnReset() = 0;
    virtual void InitPlayerUID(std::uint64_t playerUID) = 0;
};

class IRotate {
public:
    virtual ~IRotate() = default;
    virtual void Rotate(float targetAngle, float speed, float elapseTime) = 0;
    virtual void OnReset() = 0;
};

class MoveComponent : public engine::Component, public engine::assets::SerializedFields, public IMove {
public:
    float JumpHeight = 2;
    bool moving = false;
    glm::vec3 moveTarget{0};
    IAnimation* anim = nullptr;
    float moveTime = 0;
    float timer = 0;
    glm::vec3 startPosition{0};
    float yAcceleration = 0;
    std::uint64_t playerUID = 0;

    void Move(const glm::vec3& target, float speed, float elapseTime) override;
    void OnReset() override { moving = false; }
    void InitPlayerUID(std::uint64_t uid) override { playerUID = uid; }
    void fields(engine::FieldIO& io) override;

protected:
    void awake() override;
    void update() override;

private:
    float halfMoveTime() const { return moveTime * 0.5f; }
    engine::Transform* moved() const;
    void complete();
    void playSound(const char* eventName);
};

class RotateComponent : public engine::Component, public IRotate {
public:
    bool rotating = false;
    float startAngle = 0;
    float target = 0;
    float rotateTime = 0;
    float timer = 0;

    void Rotate(float targetAngle, float speed, float elapseTime) override;
    void OnReset() override { rotating = false; }

protected:
    void update() override;

private:
    engine::Transform* moved() const;
    void setHeading(float degrees);
};

class MouseFollower : public engine::Component, public engine::assets::SerializedFields {
public:
    std::function<glm::vec3(const glm::vec3&)> OnAlign2Grid;
    int32_t Layer = 0;
    float RayDistance = 50;
    void fields(engine::FieldIO& io) override;

protected:
    void onEnable() override { OnAlign2Grid = nullptr; }
    void update() override;
};

}  // namespace GameSceneView
