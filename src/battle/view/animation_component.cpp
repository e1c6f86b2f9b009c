/*
 * Passes animation commands to an engine animator and turns clip events from the model into C++
 * events. AnimationComponent looks its animator up in awake(), and its later calls go through that
 * reference, checking it each time. AnimationEventListener works the other way: a clip calls a
 * method by name through the method table, and the listener raises the matching event.
 */
#include "battle/view/animation_component.h"

#include "battle/view/animation_event_listener.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace GameSceneView {

void AnimationComponent::awake() {
    for (engine::Animator* a : gameObject()->getComponentsInChildren<engine::Animator>())
        if (a->enabled()) {
            animator = a;
            return;
        }
}

void AnimationComponent::SetInt(const std::string& name, int value) {
    if (name.empty()) return engine::Log::error("SetInt name is null");
    if (engine::Animator* a = animator.get()) a->setInteger(name, value);
}

void AnimationComponent::SetTrigger(const std::string& name) {
    if (name.empty()) return engine::Log::error("SetTrigger name is null");
    if (engine::Animator* a = animator.get()) a->setTrigger(name);
}

// Fires the trigger of that name instead of jumping to a state, so the state machine decides what
// plays.
void AnimationComponent::Play(const std::string& name) {
    if (name.empty()) return engine::Log::error("Play name is null");
    SetTrigger(name);
}

void AnimationComponent::OnReset() {
    engine::Animator* a = animator.get();
    if (!a) return;
    a->setEnabled(false);
    a->setEnabled(true);
    // Stops at the first layer that has "idle"; later layers keep what the restart gave them.
    for (int layer = 0; layer < a->layerCount(); ++layer)
        if (a->hasState(layer, "idle")) {
            a->play("idle", layer, 0);
            break;
        }
    SetAttackSpeed(1);
}

void AnimationComponent::SetAttackSpeed(float speed) {
    if (engine::Animator* a = animator.get()) a->setFloat("attackSpeed", speed);
}

const engine::MethodTable& AnimationEventListener::methods() const {
    // Built once and shared by the listeners; it starts from the base table so that inherited
    // names stay callable.
    static const engine::MethodTable table = engine::MethodTable(Component::methods())
                                                 .add("PlaySkillEffect", &AnimationEventListener::PlaySkillEffect)
                                                 .add("Attack", &AnimationEventListener::Attack);
    return table;
}

void AnimationEventListener::PlaySkillEffect(int id) {
    if (id > 0) OnPlaySkillEffect.raise(id);
}

void AnimationEventListener::Attack(int id) {
    if (id > 0) OnAttack.raise(id);
}

}  // namespace GameSceneView
