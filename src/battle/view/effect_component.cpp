/*
 * Plays a table-configured effect on a model, from row lookup to placement and launch.
 * PlayTaking() reads the Effect row and asks the pool for an instance: one that is ready is placed
 * at once, one that must be loaded is placed later in a callback. Both paths go through arrived(),
 * which calls place() and then handles the row's sound. place() sets the pose and, for an instance
 * with a FlyEffect, picks the destination and launches it, or recycles it when there is none.
 */
#include "battle/view/effect_component.h"

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "audio/audio_ctrl.h"
#include "battle/view/bind_point_component.h"
#include "battle/view/effect_recycler.h"
#include "battle/view/scene_view_access.h"
#include "foundation/tdebug.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "resources/effect_resource.h"
#include "resources/table_resource.h"
#include "resources/tables/effect.pb.h"

namespace GameSceneView {

namespace {

// Exactly three values make a vector; any other count, an unset field included, gives (0, 0, 0).
template <class List>
glm::vec3 vec3Of(const List& values) {
    return values.size() == 3 ? glm::vec3(values[0], values[1], values[2]) : glm::vec3(0);
}

}  // namespace

// place() resolves the row's bind point through this component, so one is added when the model has
// none.
void EffectComponent::awake() {
    bindPointComponent = getComponent<BindPointComponent>();
    if (!bindPointComponent) bindPointComponent = gameObject()->addComponent<BindPointComponent>();
}

void EffectComponent::Play(std::uint32_t effectID, TargetType type, engine::GameObject* target, const glm::vec3& point,
                           float speed, Callback cb) {
    // cb is moved out only when the instance has to be loaded. In that case go is null, so the
    // check below stops before it looks at the moved-from callback.
    engine::GameObject* go = PlayTaking(effectID, type, target, point, speed, [&cb] { return std::move(cb); });
    if (go && cb) cb(go);
}

engine::GameObject* EffectComponent::PlayTaking(std::uint32_t effectID, TargetType type, engine::GameObject* target,
                                                const glm::vec3& point, float speed,
                                                const std::function<Callback()>& later) {
    if (effectID == 0) TDebug::logError("PlayEffect effectID == 0");
    TableRow<cfg::Effect::Effect_item> row;
    if (effectID == 0) engine::Log::error("GetEffectItem effectID == 0");
    else if (TableResource* tables = TableResource::instance.get())
        row = tables->getTableItem<cfg::Effect::Effect_item>(effectID);
    if (!row) {
        TDebug::logError("PlayEffect effectItem is null 扣策划工钱！！！找不到特效ID:" + std::to_string(effectID));
        return nullptr;
    }
    if (row->effect().empty()) {
        TDebug::logWarning("PlayEffect effectItem.effect is null  id:" + std::to_string(row->id()) +
                           "  扣策划工钱！！！没有配特效资源。特效ID：" + std::to_string(row->id()));
        return nullptr;
    }
    EffectResource* pool = EffectResource::instance.get();
    if (!pool) return nullptr;
    // A pooled instance arrives at once: no callback to build.
    if (engine::GameObject* go = pool->TakePooledEffect(row->id())) {
        // The instance has already left the pool, so it must be handed back if this component is
        // no longer alive.
        if (!alive()) {
            pool->RecyleEffectGameObject(row->id(), go);
            return nullptr;
        }
        return arrived(go, *row, type, target && target->alive() ? target : nullptr, point, speed) ? go : nullptr;
    }
    // The load may finish after this component or the target is destroyed. Both are therefore held
    // as Refs, which then read null, and kept holds the row until the callback has run.
    engine::Ref<EffectComponent> self(this);
    engine::Ref<engine::GameObject> targetRef(target);
    std::shared_ptr<const cfg::Effect::Effect_item> kept = row;
    pool->FetchEffectGameObject(row->id(), [self, kept, type, targetRef, point, speed,
                                            cb = later ? later() : Callback()](engine::GameObject* go) {
        if (!go) return TDebug::logError("扣策划工钱！！！特效不存在。" + kept->effect());
        EffectComponent* me = self.get();
        if (!me) {
            // The pool is looked up again, since it may be gone as well by the time the load ends.
            if (EffectResource* p = EffectResource::instance.get()) p->RecyleEffectGameObject(kept->id(), go);
            return;
        }
        // After a failed placement the instance has already been recycled, so cb must not receive
        // it.
        if (me->arrived(go, *kept, type, targetRef.get(), point, speed) && cb) cb(go);
    });
    return nullptr;
}

bool EffectComponent::arrived(engine::GameObject* go, const cfg::Effect::Effect_item& row, TargetType type,
                              engine::GameObject* target, const glm::vec3& point, float speed) {
    // Placing comes first, so that the sound is tied to the instance at its new position.
    bool placed = place(go, row, type, target, point, speed);
    if (!row.dialogue().empty() && FocusedBoardOwner() == playerUID)
        if (AudioCtrl* audio = AudioCtrl::instance.get()) audio->PlaySoundAtGameObjPositioning(row.dialogue(), go);
    return placed;
}

// The pose comes from the caster when the row names no bind point, from the bind point when it is
// found, and from the caster again when it is missing. After false the instance has been recycled
// and the caller must not use it.
bool EffectComponent::place(engine::GameObject* go, const cfg::Effect::Effect_item& row, TargetType type,
                            engine::GameObject* target, const glm::vec3& point, float speed) {
    auto* fly = go->getComponent<FlyEffect>();
    glm::vec3 offset = vec3Of(row.offset());
    glm::vec3 rotation = vec3Of(row.rotation());
    engine::Transform* caster = transform();
    engine::Transform* t = go->transform();
    t->setParent(nullptr, true);  // a reused instance still hangs under its previous bind point

    if (row.bindpoint().empty()) {
        // The offset is added along world axes and does not turn with the caster: a caster at (2,
        // 0, 3) with offset (0, 1, 0) gives (2, 1, 3).
        t->setPosition(caster->position() + offset);
        t->setRotation(engine::eulerToQuat(rotation) * caster->rotation());
    } else if (engine::Transform* bp =
                   bindPointComponent ? bindPointComponent->GetBindPoint(row.bindpoint()) : nullptr) {
        // A flying effect is not parented even with attach 1, because FlyEffect::update() moves it
        // through the scene itself.
        if (row.attach() == 1 && !fly) {
            t->setParent(bp, true);
            t->setLocalPosition(offset);
            t->setLocalRotation(engine::eulerToQuat(rotation));
        } else {
            // Here the offset is in the bind point's own space, so it follows that node's
            // rotation. The instance has no parent at this point, which makes the local rotation
            // set next a world rotation.
            t->setPosition(bp->transformPoint(offset));
            t->setLocalRotation(bp->rotation());
        }
    } else {
        t->setLocalPosition(caster->position());
        t->setLocalRotation(caster->rotation());
    }
    if (!fly) return true;

    // FlyEffect::onEnable() clears the hit effect, so it is set for each launch; a row value of 0
    // leaves it as it is.
    if (row.hiteffect() != 0) fly->SetHitEffect(row.hiteffect());
    std::optional<glm::vec3> toPoint;
    engine::GameObject* toObject = nullptr;
    bool hasDestination = false;
    switch (type) {
        case TargetType::Self:
            engine::Log::error("Error targetType TargetType.Self name:" + name() + "  fly:" + go->name());
            break;
        case TargetType::Object:
            toObject = target;
            // A target that was null or destroyed before arrival leaves no destination, and the
            // effect is recycled below.
            hasDestination = target != nullptr;
            break;
        case TargetType::Position:
            toPoint = point;
            hasDestination = true;
            break;
        case TargetType::SelfPosition:
            engine::Log::error("Error targetType TargetType.SelfPosition name:" + name() + "  fly:" + go->name());
            toPoint = caster->position();
            hasDestination = true;
            break;
        case TargetType::Hoster:
            toObject = target;
            // Set even for a null target, which is then caught further down, where no "fx_hurt"
            // node can be found.
            hasDestination = true;
            break;
        default: break;
    }
    if (!hasDestination) {
        TDebug::logError("hurtPosition not HasValue " + name());
        fly->Recyle();
        return false;
    }
    if (toPoint) {
        fly->Fly(*toPoint, speed);
        return true;
    }
    engine::Transform* hurt = nullptr;
    if (toObject) {
        // A target with its own BindPointComponent answers from that component's cache; otherwise
        // its nodes are searched on every launch.
        if (auto* bpc = toObject->getComponentInChildren<BindPointComponent>(true))
            hurt = bpc->GetBindPoint(BindPointComponent::hurt);
        else hurt = BindPointComponent::GetBindPoint(toObject->transform(), BindPointComponent::hurt);
    }
    if (!hurt) {
        engine::Log::info("没有找到fx_hurt  targetObjectName" + (toObject ? toObject->name() : std::string()));
        fly->Recyle();
        return false;
    }
    // Passing the node instead of its position lets the effect follow a moving target.
    fly->Fly(hurt, speed);
    return true;
}

}  // namespace GameSceneView
