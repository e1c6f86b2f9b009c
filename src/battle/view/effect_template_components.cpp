/*
 * Drives effect templates that animate themselves once the engine starts them. The float, rotate
 * and scale components build a tween in start() and keep it going without end: float and scale
 * swap their end values after each leg, rotation uses a looping tween. DelayPlay works through
 * named delayed calls instead: InvokePlay picks a method name, the call ends up in delayedPlay,
 * and that switches the effect on before playing it. Settings come in through fields() and must be
 * in place before start() reads them.
 */
#include "battle/view/effect_template_components.h"

#include <cmath>

#include "platform/engine/animator.h"
#include "platform/engine/legacy_clip_player.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/transform.h"
#include "platform/tween/easing.h"
#include "platform/tween/tween.h"

namespace {

// An easing kind of the tween library; another number is a bad value.
void easeField(engine::FieldIO& io, int& ease) {
    // The value passes through a copy, so a rejected number leaves the component's own setting
    // untouched. When writing, the copy just carries the current value out.
    int v = ease;
    io("ease", v);
    if (!io.reading() || v == ease) return;
    if (v >= 0 && v < engine::tween::kEaseCount) ease = v;
    else engine::fields::reject("ease", "field ease must be an easing kind");
}

constexpr int kWrapOnce = 1;
constexpr int kWrapLoop = 2;

// Plays the current clip from its beginning on the first layer that has a state named like the
// clip. Without a current clip or a matching state, nothing is played.
void playAnimator(engine::Animator* a, bool loop) {
    auto clip = a->currentClip();
    if (!clip) return;
    a->setClipWrapMode(clip->name, loop ? kWrapLoop : kWrapOnce);
    for (int layer = 0; layer < a->layerCount(); ++layer)
        if (a->hasState(layer, clip->name)) return a->play(clip->name, layer, 0);
}

}  // namespace

namespace GameSceneView {

void FloatEffectComponent::start() { leg(transform()->localPosition().y, offset); }

// The tween sets out from the current y; from is kept only as the goal of the next leg.
void FloatEffectComponent::leg(float from, float to) {
    engine::Transform* t = transform();
    auto tween = engine::tween::tweenFloat([t] { return t->localPosition().y; },
                                           [t](float y) {
                                               // The position is read again on each step and only y
                                               // is replaced, so x and z changes made elsewhere
                                               // survive.
                                               glm::vec3 p = t->localPosition();
                                               p.y = y;
                                               t->setLocalPosition(p);
                                           },
                                           to, duration, this);
    tween->setEase(ease).onComplete([this, from, to] { leg(to, from); });
}

void FloatEffectComponent::fields(engine::FieldIO& io) {
    io("offset", offset)("duration", duration);
    easeField(io, ease);
}

void RotateEffectComponent::start() {
    auto tween =
        engine::tween::tweenRotation(transform(), {0, 360, 0}, duration, engine::tween::RotateMode::FullTurn, true);
    tween->setEase(ease).setLoops(-1);
}

void RotateEffectComponent::fields(engine::FieldIO& io) {
    io("duration", duration);
    easeField(io, ease);
}

void ScaleEffectComponent::start() {
    // Both ends are fixed here, so the pulse does not build up: a start of 2 with scale 1.1 runs
    // 2, 2.2, 2, 2.2.
    glm::vec3 from = transform()->localScale();
    leg(from, from * scale);
}

void ScaleEffectComponent::leg(glm::vec3 from, glm::vec3 to) {
    engine::Transform* t = transform();
    auto tween = engine::tween::tweenVector3([t] { return t->localScale(); }, [t](glm::vec3 s) { t->setLocalScale(s); },
                                             to, duration, this);
    tween->setEase(ease).onComplete([this, from, to] { leg(to, from); });
}

void ScaleEffectComponent::fields(engine::FieldIO& io) {
    io("scale", scale)("duration", duration);
    easeField(io, ease);
}

}  // namespace GameSceneView

// --- DelayPlay --------------------------------------------------------------------------------

const engine::MethodTable& DelayPlay::methods() const {
    // These names must match the strings in InvokePlay, which finds its target by name.
    static const engine::MethodTable table = engine::MethodTable(engine::Component::methods())
                                                 .add("DelayPlayAllLoop", &DelayPlay::DelayPlayAllLoop)
                                                 .add("DelayPlayAllOnce", &DelayPlay::DelayPlayAllOnce)
                                                 .add("DelayPlaySelfLoop", &DelayPlay::DelayPlaySelfLoop)
                                                 .add("DelayPlaySelfOnce", &DelayPlay::DelayPlaySelfOnce);
    return table;
}

void DelayPlay::awake() {
    EnableSelfAll(false);
    EnableChildrenAll(false);
}

void DelayPlay::start() {
    EnableSelfAll(false);
    EnableChildrenAll(false);
    InvokePlay(false, true);
}

// Switches off the children only; the object's own components are silenced by start() before it
// calls here.
void DelayPlay::InvokePlay(bool loop, bool includeChildren) {
    EnableChildrenAll(false);
    const char* name = includeChildren ? (loop ? "DelayPlayAllLoop" : "DelayPlayAllOnce")
                                       : (loop ? "DelayPlaySelfLoop" : "DelayPlaySelfOnce");
    callLater(name, delayTime);
}

// Everything is switched on before playing, children included even when only the object itself is
// to be played.
void DelayPlay::delayedPlay(bool loop, bool all) {
    EnableSelfAll(true);
    EnableChildrenAll(true);
    if (all) PlayAll(loop);
    else PlaySelf(loop);
}

void DelayPlay::EnableSelfAll(bool enable) {
    if (auto* ps = getComponent<engine::ParticleSystem>()) {
        if (enable) ps->play();
        else ps->stop();
    }
    if (auto* a = getComponent<engine::Animator>()) a->setEnabled(enable);
    if (auto* l = getComponent<engine::LegacyClipPlayer>()) l->setEnabled(enable);
}

void DelayPlay::EnableChildrenAll(bool enable) {
    const auto children = transform()->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) (*it)->gameObject()->setActive(enable);
}

void DelayPlay::PlayAll(bool loop) {
    for (auto* ps : gameObject()->getComponentsInChildren<engine::ParticleSystem>(true)) {
        ps->looping = loop;
        ps->clear(true);
        ps->play();
    }
    for (auto* l : gameObject()->getComponentsInChildren<engine::LegacyClipPlayer>(true)) {
        l->wrapMode = loop ? kWrapLoop : kWrapOnce;
        l->play();
    }
    for (auto* a : gameObject()->getComponentsInChildren<engine::Animator>(false)) playAnimator(a, loop);
}

void DelayPlay::PlaySelf(bool loop) {
    if (auto* ps = getComponent<engine::ParticleSystem>()) {
        ps->looping = loop;
        ps->clear(true);
        // Clearing removes the live particles; the time is reset too, so the system replays from
        // its beginning.
        ps->setTime(0);
        ps->play();
    }
    if (auto* l = getComponent<engine::LegacyClipPlayer>()) {
        l->wrapMode = loop ? kWrapLoop : kWrapOnce;
        l->play();
    }
    if (auto* a = getComponent<engine::Animator>()) playAnimator(a, loop);
}

void DelayPlay::fields(engine::FieldIO& io) { io("delayTime", delayTime); }
