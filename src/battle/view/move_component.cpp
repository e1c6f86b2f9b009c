/*
 * Moves, turns and drags board pieces from their frame step. Move and Rotate record a start value,
 * a duration and a timer, then wake the component. Each update works out the pose from those
 * stored values instead of adding to the last pose, so rounding does not build up, and the end of
 * the motion writes the exact target. A finished component goes back to sleep on its next step.
 * The jump sounds also depend on a shared focus source that is set through SetFocusOwnerSource.
 */
#include "battle/view/move_component.h"

#include <cmath>
#include <string>

#include "audio/audio_ctrl.h"
#include "battle/view/i_animation.h"
#include "battle/view/scene_view_access.h"
#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/physics.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/runtime/value.h"

namespace GameSceneView {

namespace {

// A function-local static is built on first use, so it exists even if another static initializer
// sets the source early.
FocusOwnerSource& focusOwnerSource() {
    static FocusOwnerSource source;
    return source;
}

bool usableSpeed(float speed) { return std::isfinite(speed) && speed > 0; }

// From `from` to `to` the short way, in (-180, 180].
float shortestDelta(float from, float to) {
    // fmod keeps the sign of its first argument, hence the lift into [0, 360) first. From 350 to
    // 10: -340 becomes 20. From 10 to 350: 340 becomes -20. A half turn stays +180.
    float d = std::fmod(to - from, 360.f);
    if (d < 0) d += 360.f;
    if (d > 180.f) d -= 360.f;
    return d;
}

}  // namespace

void SetFocusOwnerSource(FocusOwnerSource source) { focusOwnerSource() = std::move(source); }

// Without a source there is no focused owner, and playSound then stays silent for all boards.
std::optional<std::uint64_t> FocusedBoardOwner() {
    auto& source = focusOwnerSource();
    return source ? source() : std::nullopt;
}

// --- MoveComponent ----------------------------------------------------------------------------

void MoveComponent::awake() { anim = getComponent<IAnimation>(); }

engine::Transform* MoveComponent::moved() const {
    engine::Transform* t = transform();
    return t->parent() ? t->parent() : t;
}

// Starts a jump, or lands at once when there is nothing to animate. With JumpHeight 2, a gap of 6
// and speed 3, T is 2, half is 1 and yAcceleration is -4.
void MoveComponent::Move(const glm::vec3& target, float speed, float elapseTime) {
    moveTarget = target;
    glm::vec3 here = moved()->position();
    glm::vec3 gap = target - here;
    // The gap is compared squared, so about 0.00001 units counts as already there. This also keeps
    // T above zero for the divisions below.
    if (glm::dot(gap, gap) < 1e-10f || !usableSpeed(speed)) return complete();
    startPosition = here;
    float T = glm::length(gap) / speed;
    moveTime = T;
    if (!(elapseTime < T)) return complete();  // also a NaN elapse
    // A jump reported late starts part way along its arc.
    timer = elapseTime;
    moving = true;
    setUpdateAsleep(false);
    float half = T / 2;
    yAcceleration = -2 * JumpHeight / (half * half);
    if (anim) anim->SetInt("move", 1);
    playSound("Play_UI_Jump");
}

void MoveComponent::update() {
    // Reached one step after landing, or after OnReset, which clears the flag and leaves the piece
    // where it was in the arc.
    if (!moving) return setUpdateAsleep(true);
    float f = moveTime > 0 ? std::clamp(timer / moveTime, 0.f, 1.f) : 1.f;
    glm::vec3 p = startPosition + (moveTarget - startPosition) * f;
    // b is the time left to the top of the arc. With the numbers above, y is 2 - 2 * b * b: 0 at
    // timer 0, 2 at timer 1 and 0 at timer 2.
    float b = halfMoveTime() - timer;
    float y = JumpHeight + (yAcceleration / 2) * b * b;
    moved()->setPosition({p.x, y, p.z});
    timer += engine::Time::deltaTime();
    if (timer >= moveTime) complete();
}

// Writes the target itself, including its height, which the arc ignores. The early exits of Move
// come here too, so they play the landing sound without a jump sound.
void MoveComponent::complete() {
    moving = false;
    moved()->setPosition(moveTarget);
    if (anim) anim->SetInt("move", 0);
    playSound("Play_UI_landing");
}

void MoveComponent::playSound(const char* eventName) {
    // An empty optional differs from any uid, so no focus means no sound.
    if (FocusedBoardOwner() != playerUID) return;
    if (AudioCtrl* audio = AudioCtrl::instance.get()) audio->PlaySoundAtGameObjPositioning(eventName, gameObject());
}

void MoveComponent::fields(engine::FieldIO& io) { io("JumpHeight", JumpHeight); }

// --- RotateComponent --------------------------------------------------------------------------

engine::Transform* RotateComponent::moved() const {
    engine::Transform* t = transform();
    return t->parent() ? t->parent() : t;
}

void RotateComponent::setHeading(float degrees) {
    glm::vec3 e = moved()->eulerAngles();
    e.y = degrees;
    moved()->setEulerAngles(e);
}

void RotateComponent::Rotate(float targetAngle, float speed, float elapseTime) {
    // A NaN angle is refused like a negative one: it would leave the heading NaN.
    if (targetAngle < 0 || !std::isfinite(targetAngle))
        return engine::Log::error("Rotate targetAngle < 0 " + engine::Value(targetAngle).toString());
    target = targetAngle;
    if (!usableSpeed(speed)) {
        rotating = false;
        setHeading(target);
        return;
    }
    // The start is read once; update measures from it, not from the current heading.
    startAngle = moved()->eulerAngles().y;
    float d = shortestDelta(startAngle, target);
    if (d == 0) return;
    rotating = true;
    setUpdateAsleep(false);
    // Speed is in degrees per second: a 90 degree turn at 180 takes 0.5 seconds.
    rotateTime = std::fabs(d) / speed;
    timer = elapseTime;
}

void RotateComponent::update() {
    if (!rotating) return setUpdateAsleep(true);
    float f = rotateTime > 0 ? std::clamp(timer / rotateTime, 0.f, 1.f) : 1.f;
    setHeading(startAngle + shortestDelta(startAngle, target) * f);
    timer += engine::Time::deltaTime();
    if (timer >= rotateTime) {
        rotating = false;
        setHeading(target);
    }
}

// --- MouseFollower ----------------------------------------------------------------------------

void MouseFollower::update() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    auto hit = engine::Physics::raycast(cam->screenPointToRay(engine::Input::mousePosition()), RayDistance, Layer);
    // With no hit the object keeps its last position.
    if (!hit) return;
    glm::vec3 p = hit->point;
    if (OnAlign2Grid) p = OnAlign2Grid(p);
    transform()->setPosition(p);
}

void MouseFollower::fields(engine::FieldIO& io) { io("Layer", Layer)("RayDistance", RayDistance); }

}  // namespace GameSceneView
