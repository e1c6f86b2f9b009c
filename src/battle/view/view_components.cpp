/*
 * Enters the battle view's component types in the engine's registry and fills the two
 * StandardPieceParts factories, through which a model gets its standard skill and effect players
 * without the caller naming the concrete classes.
 */
#include "battle/view/view_components.h"

#include "battle/view/animation_component.h"
#include "battle/view/animation_event_listener.h"
#include "battle/view/bind_point_component.h"
#include "battle/view/camera_ctrl.h"
#include "battle/view/effect_component.h"
#include "battle/view/effect_recycler.h"
#include "battle/view/effect_template_components.h"
#include "battle/view/equipment.h"
#include "battle/view/game_scene_view.h"
#include "battle/view/move_component.h"
#include "battle/view/player_card.h"
#include "battle/view/shadow_fake.h"
#include "battle/view/skill_component.h"
#include "battle/view/test_dot.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/game_object.h"

namespace GameSceneView {

void RegisterComponents() {
    RoundboardManager::RegisterComponents();
    auto& r = engine::ComponentRegistry::instance();
    r.add<GameSceneView>();  // the battle scene's root
    r.add<BindPointComponent>();
    r.add<AnimationComponent>();
    r.add<AnimationEventListener>();
    r.add<Equipment>();
    r.add<CameraCtrl>();
    r.add<TestDot>();
    r.add<EffectRecycler>();  // effect templates carry it; the effect pool only knows IEffectRecycler
    r.add<FlyEffect>();
    r.add<DelayDestroy>();
    r.add<ShadowFake>();
    r.add<FloatEffectComponent>();
    r.add<RotateEffectComponent>();
    r.add<ScaleEffectComponent>();
    r.add<DelayPlay>();
    r.add<EffectComponent>();
    r.add<MoveComponent>();
    r.add<RotateComponent>();
    r.add<MouseFollower>();
    r.add<Skill::SkillComponent>();

    // The new component is attached to the model and returned as its interface. A call adds a
    // component without looking for an existing one, so a model should be passed once.
    StandardPieceParts::skill = [](engine::GameObject& model) -> Skill::ISkill* {
        return model.addComponent<Skill::SkillComponent>();
    };
    // SkillComponent::awake looks for an IEffect on its object and adds an EffectComponent if it
    // finds none, so the order of the two factories decides which player a skill uses.
    StandardPieceParts::effect = [](engine::GameObject& model) -> IEffect* {
        return model.addComponent<EffectComponent>();
    };
}

}  // namespace GameSceneView
