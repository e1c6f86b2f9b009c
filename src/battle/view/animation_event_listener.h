// GameSceneView::AnimationEventListener: turns the clip events PlaySkillEffect(id) and
// Attack(id), which the model's clips call by name, into events; ids of 0 or less are ignored.
#pragma once

#include "platform/engine/component.h"
#include "platform/runtime/event.h"

namespace GameSceneView {

class AnimationEventListener : public engine::Component {
public:
    engine::Event<int> OnPlaySkillEffect;
    engine::Event<int> OnAttack;

    const engine::MethodTable& methods() const override;

private:
    void PlaySkillEffect(int id);
    void Attack(int id);
};

}  // namespace GameSceneView
