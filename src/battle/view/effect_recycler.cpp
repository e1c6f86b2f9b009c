/*
 * Ends the life of effect objects, by timer, by arrival or by hit. EffectRecycler starts a timed
 * call to Recyle() when enabled and drops it when disabled; Recyle() returns the object to the
 * effect pool or destroys it. FlyEffect builds on that: Fly() sets the course, update() moves the
 * object each frame, and arrival or a trigger contact with a skill object calls Recyle().
 * DelayDestroy bypasses the pool and destroys its object after a set time.
 */
#include "battle/view/effect_recycler.h"

#include <cmath>
#include <limits>
#include <string>

#include "battle/view/i_skill.h"
#include "foundation/tdebug.h"
#include "platform/engine/collider.h"
#include "platform/engine/log.h"
#include "platform/engine/render_stubs.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/runtime/value.h"
#include "resources/effect_resource.h"

namespace GameSceneView {

// --- EffectRecycler ---------------------------------------------------------------------------

const engine::MethodTable& EffectRecycler::methods() const {
    static const engine::MethodTable table =
        engine::MethodTable(engine::Component::methods()).add("Recyle", &EffectRecycler::Recyle);
    return table;
}

void EffectRecycler::onEnable() {
    static const std::string recyle = "Recyle";  // built once, not per activation
    // A lifeTime of 0 or less starts no timer, so the object stays until something else calls
    // Recyle().
    if (lifeTime > 0) callLater(recyle, lifeTime);
}

void EffectRecycler::onDisable() {
    ++disables_;
    cancelCall("Recyle");
}

void EffectRecycler::Recyle() {
    EffectResource* pool = EffectResource::instance.get();
    // Without a pool, or without an effect ID to file the object under, it cannot be reused and is
    // destroyed.
    if (!pool || effectID == 0) {
        cancelCall("Recyle");
        if (pool) engine::Log::info("EffectRecycler effectID == 0 ：" + std::to_string(effectID) + "   name:" + name());
        return engine::destroy(gameObject());
    }
    // The count shows whether the pool call disabled the object. If it goes from 3 to 4,
    // onDisable() has already cancelled the timer, and one started by a new activation inside that
    // call is left alone; if it stays 3, the timer is cancelled here.
    const std::uint64_t disables = disables_;
    pool->RecyleEffectGameObject(effectID, gameObject(), *this);
    // Going back to the pool disables it, which cancels the timed return; otherwise cancel it here.
    if (disables_ == disables) cancelCall("Recyle");
}

void EffectRecycler::fields(engine::FieldIO& io) { io("effectID", effectID)("lifeTime", lifeTime); }

// --- FlyEffect --------------------------------------------------------------------------------

void FlyEffect::dropOwnCollider() {
    // Hits come from trigger contacts of other colliders (on children), not from the root's own.
    while (auto* c = getComponent<engine::Collider>()) engine::destroyNow(c);
}

void FlyEffect::awake() { dropOwnCollider(); }

// Repeated here to catch a collider added to the root between awake() and start().
void FlyEffect::start() { dropOwnCollider(); }

// Clears what a reused instance kept from its last flight. The launch data therefore has to be set
// after activation: SetHitEffect() and Fly() come later.
void FlyEffect::onEnable() {
    target = nullptr;
    targetPosition = lastDir = flyDir = glm::vec3(0);
    hitEffectID = 0;
    flying = false;
    track = false;
}

void FlyEffect::Fly(const glm::vec3& point, float newSpeed) {
    // Drops the trail points recorded before the launch, so no streak is drawn from the object's
    // earlier position.
    for (auto* trail : gameObject()->getComponentsInChildren<engine::TrailRenderer>()) trail->Clear();
    glm::vec3 here = transform()->position();
    glm::vec3 gap = point - here;
    // The gap is compared squared, so 1e-10 means a distance of 0.00001. Such a launch has no
    // usable direction and ends at once.
    if (glm::dot(gap, gap) < 1e-10f) {
        TDebug::logError("Fly target == transform.position : " + engine::Value(point).toString() + "  name:" + name());
        Recyle();
        return;
    }
    // A newSpeed of 0 or less keeps the current speed.
    if (newSpeed > 0) speed = newSpeed;
    targetPosition = point;
    lastDir = gap;
    if (fixedY) lastDir.y = 0;
    flying = true;
}

void FlyEffect::Fly(engine::Transform* node, float newSpeed) {
    if (!node) {
        TDebug::logDebug("Fly target is null");
        Recyle();
        return;
    }
    // Set before the call below so that update() can follow the node; if the node is destroyed in
    // flight, the last known position stays the goal.
    target = node;
    Fly(node->position(), newSpeed);
}

void FlyEffect::update() {
    if (!flying) return;
    if (engine::Transform* t = target.get()) targetPosition = t->position();
    glm::vec3 here = transform()->position();
    glm::vec3 d = targetPosition - here;
    if (fixedY) d.y = 0;
    // The flight ends within about 0.003 units of the goal or once the goal lies behind. With 0.3
    // left on x and a step of 0.5, the next d is -0.2, the dot product with lastDir is -0.06, and
    // the overshoot counts as arrival. It also keeps a zero vector from normalize().
    if (glm::dot(d, d) < 1e-5f || glm::dot(lastDir, d) < 0) {
        flying = false;
        Recyle();
        return;
    }
    transform()->setPosition(here + glm::normalize(d) * speed * engine::Time::deltaTime());
    transform()->setRotation(engine::lookRotation(d));
    lastDir = d;
}

void FlyEffect::onTriggerEnter(engine::Collider* other) {
    if (!other || !other->gameObject()) return;
    auto* skill = other->gameObject()->getComponent<Skill::ISkill>();
    if (!skill) return;
    // Reported before Recyle(), since a later activation resets hitEffectID. Contacts without an
    // ISkill on the same object are ignored and the flight goes on.
    skill->BeHit(hitEffectID);
    flying = false;
    Recyle();
}

void FlyEffect::fields(engine::FieldIO& io) {
    EffectRecycler::fields(io);
    io("speed", speed)("fixedY", fixedY)("skillEditorDuration", skillEditorDuration);
}

// --- DelayDestroy -----------------------------------------------------------------------------

void DelayDestroy::start() { engine::destroy(gameObject(), Time); }

void DelayDestroy::fields(engine::FieldIO& io) { io("Time", Time); }

}  // namespace GameSceneView
