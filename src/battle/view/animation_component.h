// GameSceneView::AnimationComponent: drives the first active animator of its object or its
// children, found once when the component is created. Without one every operation does nothing.
// Empty names are refused with an engine error line.
#pragma once

#include "battle/view/i_animation.h"
#include "platform/engine/animator.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace GameSceneView {

class AnimationComponent : public engine::Component, public IAnimation {
public:
    engine::Ref<engine::Animator> animator;

    void SetInt(const std::string& name, int value) override;
    void SetTrigger(const std::string& name) override;
    void Play(const std::string& name) override;
    // Restarts the machine (disable, enable), straight into "idle" on the first layer that has
    // it, with "attackSpeed" 1.
    void OnReset() override;
    void SetAttackSpeed(float speed) override;

protected:
    void awake() override;
};

}  // namespace GameSceneView
