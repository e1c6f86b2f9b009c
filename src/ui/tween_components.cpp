/*
 * Starts, replaces and ends the tween of a component. play() kills the running tween and calls
 * playTween(), which has the subclass's getTweener() put the property at its start value and build
 * the tween, then adds ease or curve, delay, time scale and loops from param. onEnable() and
 * start() both lead to autoPlay(), with started deciding whether enabling counts yet.
 * TweenInfo::addTween() builds the same components from a record, and the fields() methods
 * exchange their settings with templates.
 */
#include "ui/tween_components.h"

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace tw = engine::tween;

void TweenBase::play() {
    stop();
    playTween();
}

void TweenBase::stop() {
    if (tweener) tweener->kill();
    tweener = nullptr;
}

void TweenBase::autoPlay() {
    if (show && param && param->autoPlay) play();
}

void TweenBase::playTween() {
    tweener = getTweener();
    if (!tweener) return;
    // Works on a copy taken now, so a later change to the shared param reaches the next play and
    // not this one. A null param gives the defaults.
    const TweenParam p = param ? *param : TweenParam{};
    // Ease 0, or an id that isEaseId() rejects, falls back to the curve.
    if (p.ease != 0 && tw::isEaseId(p.ease)) tweener->setEase(p.ease);
    else tweener->setCurve(p.curve);
    // getTweener() has already set the start value, so the object shows it during the delay too.
    tweener->setDelay(p.delay);
    if (p.ignoreTimescale) tweener->setUnscaled(true);
    tweener->setLoops(p.loop ? -1 : 1);
    // The callback holds a Ref and tests it, because the component may be gone when the tween
    // ends.
    engine::Ref<TweenBase> self(this);
    const tw::Tween* mine = tweener.get();
    tweener->onComplete([self, mine] {
        TweenBase* t = self.get();
        if (!t) return;
        // Clears tweener only while it still holds this tween, and does so before complete(): an
        // oncomplete handler that calls play() then keeps its new tween. mine is compared, never
        // dereferenced.
        if (t->tweener.get() == mine) t->tweener = nullptr;
        t->complete();
    });
}

void TweenBase::complete() {
    if (oncomplete) oncomplete();
}

void TweenBase::onEnable() {
    // Does nothing until start() has run, so the first play is not made twice and addTween() can
    // still fill in the settings after adding the component.
    if (started) autoPlay();
}

void TweenBase::start() {
    started = true;
    autoPlay();
}

// Picks a single target. A CanvasGroup wins over a Graphic, and an object with neither is given a
// CanvasGroup, so that getTweener() has something to fade.
void TweenAlpha::awake() {
    if (auto* g = getComponent<engine::ui::CanvasGroup>()) canvasGroup = engine::Ref<engine::ui::CanvasGroup>(g);
    else if (auto* gr = getComponent<engine::ui::Graphic>()) graphic = engine::Ref<engine::ui::Graphic>(gr);
    else canvasGroup = engine::Ref<engine::ui::CanvasGroup>(gameObject()->addComponent<engine::ui::CanvasGroup>());
}

tw::TweenPtr TweenAlpha::getTweener() {
    float duration = param ? param->time : 1;
    if (auto* g = canvasGroup.get()) {
        g->alpha = from;
        return tw::tweenAlpha(g, to, duration);
    }
    if (auto* gr = graphic.get()) {
        engine::Color c = gr->color();
        c.a = from;
        gr->setColor(c);
        return tw::tweenAlpha(gr, to, duration);
    }
    return nullptr;
}

tw::TweenPtr TweenColor::getTweener() {
    auto* g = getComponent<engine::ui::Graphic>();
    if (!g) return nullptr;
    g->setColor(from);
    return tw::tweenColor(g, to, param ? param->time : 1);
}

tw::TweenPtr TweenPosition::getTweener() {
    engine::Transform* t = transform();
    // z is 0 at both ends, so an object with another z loses it as soon as the play starts.
    glm::vec3 start(from, 0), end(to, 0);
    if (local) t->setLocalPosition(start);
    else t->setPosition(start);
    return tw::tweenPosition(t, end, param ? param->time : 1, local);
}

tw::TweenPtr TweenRotation::getTweener() {
    engine::Transform* t = transform();
    if (local) t->setLocalEulerAngles(from);
    else t->setEulerAngles(from);
    return tw::tweenRotation(t, to, param ? param->time : 1, tw::RotateMode::FullTurn, local);
}

tw::TweenPtr TweenScale::getTweener() {
    transform()->setLocalScale(from);
    return tw::tweenScale(transform(), to, param ? param->time : 1);
}

void TweenInfo::addTween(engine::GameObject* object, bool open) const {
    if (!object || !object->alive()) return;
    TweenBase* added = nullptr;
    // show and param go in before the component first starts (it starts before its first frame).
    switch (type) {
        case TweenType::Alpha: {
            auto* c = object->addComponent<TweenAlpha>();
            c->from = floatFrom;
            c->to = floatTo;
            added = c;
            break;
        }
        case TweenType::Position: {
            auto* c = object->addComponent<TweenPosition>();
            c->from = {vectorFrom.x, vectorFrom.y};
            c->to = {vectorTo.x, vectorTo.y};
            c->local = local;
            added = c;
            break;
        }
        case TweenType::Rotation: {
            auto* c = object->addComponent<TweenRotation>();
            c->from = vectorFrom;
            c->to = vectorTo;
            c->local = local;
            added = c;
            break;
        }
        case TweenType::Scale: {
            auto* c = object->addComponent<TweenScale>();
            c->from = vectorFrom;
            c->to = vectorTo;
            added = c;
            break;
        }
        case TweenType::Color: {
            auto* c = object->addComponent<TweenColor>();
            c->from = colorFrom;
            c->to = colorTo;
            added = c;
            break;
        }
        default: return;
    }
    // With open false the component does not play by itself, though play() still works. The param
    // pointer is shared, not copied: a change to the record's TweenParam is seen by the next play
    // of the components added from it.
    added->show = open;
    added->param = param;
}

// --- template fields

void TweenParam::fields(engine::FieldIO& io) {
    io("autoPlay", autoPlay)("ignoreTimescale", ignoreTimescale)("loop", loop)("time", time)("delay", delay)("ease",
                                                                                                             ease);
    io.curve("curve", curve);
}

void TweenBase::fields(engine::FieldIO& io) {
    io("show", show);
    io.custom(
        "param",
        [this, &io](const nlohmann::json& v) {
            if (!v.is_object()) throw engine::FormatError("field param must be an object");
            // Reads into a copy and swaps it in last. Other components sharing the old param are
            // not changed, and if a field throws, this one keeps its old settings.
            auto p = std::make_shared<TweenParam>(*param);
            engine::FieldIO in(v, io.root());
            p->fields(in);
            param = std::move(p);
        },
        [this, &io] {
            engine::FieldIO out(io.root());
            param->fields(out);
            return out.written();
        });
}

void TweenAlpha::fields(engine::FieldIO& io) {
    TweenBase::fields(io);
    io("from", from)("to", to);
}

void TweenColor::fields(engine::FieldIO& io) {
    TweenBase::fields(io);
    io("from", from)("to", to);
}

void TweenPosition::fields(engine::FieldIO& io) {
    TweenBase::fields(io);
    io("local", local)("from", from)("to", to);
}

void TweenRotation::fields(engine::FieldIO& io) {
    TweenBase::fields(io);
    io("local", local)("from", from)("to", to);
}

void TweenScale::fields(engine::FieldIO& io) {
    TweenBase::fields(io);
    io("from", from)("to", to);
}
