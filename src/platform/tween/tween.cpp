/*
 * Advances values over time, once per frame. A tween holds a track of functions (start, apply,
 * alive) that advance() calls as its clock runs: alive is asked first, start is called once when
 * the delay is over, then apply gets the eased progress. The manager steps its tweens after Update
 * and drops the ended ones. A sequence is itself a tween whose play function advances its steps
 * one after the other, so a tween given to a sequence is no longer stepped by the manager. The
 * tweeners at the end build tracks for common targets and hand them to the manager.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/render_assets.h"
#include "platform/engine/engine_object.h"
#include "platform/engine/transform.h"
#include "platform/runtime/errors.h"
#include "platform/tween/easing.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"

namespace engine::tween {

namespace {

// Progress outside 0 to 1, as the back and elastic eases give, extrapolates past the ends instead
// of being clamped.
template <class T>
T lerp(const T& a, const T& b, float e) {
    return a + (b - a) * e;
}
Color lerp(const Color& a, const Color& b, float e) {
    return {a.r + (b.r - a.r) * e, a.g + (b.g - a.g) * e, a.b + (b.b - a.b) * e, a.a + (b.a - a.a) * e};
}

// Holds the target's token weakly, so the tween can tell that the target is gone without touching
// it. A null target gives an empty function, which advance() takes as no check at all.
std::function<bool()> aliveOf(const EngineObject* target) {
    if (!target) return nullptr;
    std::weak_ptr<LifeToken> token = target->lifeToken();
    return [token] {
        auto t = token.lock();
        return t && t->alive;
    };
}

// The start value is shared by the two closures: start writes it and apply reads it. With a given
// from there is no start function and the getter is never called. The last call sets exactly the
// target value and e == 0 exactly the start value, so neither suffers from rounding. Example: from
// 2 to 10 at e 0.25 sets 2 + 8 * 0.25 = 4.
template <class T>
Tween::Track valueTrack(std::function<T()> get, std::function<void(T)> set, T to, std::optional<T> from,
                        std::function<bool()> alive) {
    auto start = std::make_shared<T>(from.value_or(T{}));
    Tween::Track track;
    if (!from) track.start = [get, start] { *start = get(); };
    track.apply = [set, start, to](float e, bool done) { set(done ? to : (e == 0 ? *start : lerp(*start, to, e))); };
    track.alive = std::move(alive);
    return track;
}

template <class T>
TweenPtr addValue(std::function<T()> get, std::function<void(T)> set, T to, float duration, const EngineObject* target,
                  std::optional<T> from = std::nullopt) {
    if (!get || !set) throw ArgumentNullError("tween getter and setter are required");
    return TweenManager::current().add(valueTrack<T>(std::move(get), std::move(set), to, from, aliveOf(target)),
                                       duration);
}

// For objects owned by shared_ptr: the weak pointer does not prolong their life, and the tween
// ends once the last owner lets go.
template <class T>
std::function<bool()> aliveOf(const std::shared_ptr<T>& p) {
    std::weak_ptr<T> w = p;
    return [w] { return !w.expired(); };
}

}  // namespace

// --- Tween ------------------------------------------------------------------------------------

Tween::Tween(Track track, float duration) : track_(std::move(track)), duration_(duration) {
    if (!track_.apply) throw ArgumentNullError("tween track without apply");
    if (!(duration_ > 0)) duration_ = 0;  // NaN and negatives complete at once
}

// advance() leaves through its play branch before it reaches the duration, loop and ease code, so
// those settings do not affect such a tween; delay and callbacks do.
Tween::Tween(std::function<bool(float dt)> play)
    : track_{nullptr, [](float, bool) {}, nullptr}, duration_(0), play_(std::move(play)) {}

Tween& Tween::setEase(int id) {
    if (!isEaseId(id)) throw ArgumentOutOfRangeError("ease id " + std::to_string(id) + " is not 0-31");
    ease_ = id;
    return *this;
}

// The curve is used only while the ease id is kEaseCurve, so a later setEase() with another id
// overrides it.
Tween& Tween::setCurve(AnimationCurve curve) {
    curve_ = std::move(curve);
    ease_ = kEaseCurve;
    return *this;
}

// The delay is a negative clock that counts up to 0. With 0.5 s and frames of 0.2 s it goes -0.3,
// -0.1, 0.1, and the 0.1 already counts as play time. Once the tween has started, the clock is
// left alone.
Tween& Tween::setDelay(float seconds) {
    delay_ = seconds > 0 ? seconds : 0;
    if (!started_) clock_ = -static_cast<double>(delay_);
    return *this;
}

// Any negative count means endless and is stored as -1; 0 is raised to one play.
Tween& Tween::setLoops(int loops) {
    loops_ = loops < 0 ? -1 : std::max(loops, 1);
    return *this;
}

Tween& Tween::setUnscaled(bool unscaled) {
    unscaled_ = unscaled;
    return *this;
}

Tween& Tween::onUpdate(std::function<void()> fn) {
    onUpdate_ = std::move(fn);
    return *this;
}

Tween& Tween::onComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return *this;
}

void Tween::kill() { end(false); }

// Common exit of completion and kill. ended_ is set first, so a kill() from inside the completion
// callback returns at once. That callback is moved to a local, which drops the tween's hold on it
// and on what it captured. A killed tween runs onKilled() and never its completion callback.
void Tween::end(bool complete) {
    if (ended_) return;
    ended_ = true;
    completed_ = complete;
    auto done = std::move(onComplete_);
    onUpdate_ = nullptr;
    onComplete_ = nullptr;
    if (!complete) onKilled();
    if (complete && done) done();
}

bool Tween::advance(float dt) {
    if (ended_) return false;
    // A vanished target ends the tween quietly, even during the delay: no apply and no callbacks.
    // The check must stay ahead of start and apply, whose closures hold raw pointers to the
    // target.
    if (track_.alive && !track_.alive()) {
        ended_ = true;
        return false;
    }
    // A NaN or infinite step would stay in the clock for good, so it counts as 0, as negative ones
    // do.
    if (!(std::isfinite(dt) && dt > 0)) dt = 0;
    clock_ += dt;
    // Still in the delay. The start value is therefore read when play begins, not when the tween
    // is made.
    if (clock_ < 0) return true;
    if (!started_) {
        started_ = true;
        if (track_.start) track_.start();
    }
    if (play_) {
        // In the frame that ends a delay only the time past it is passed on: a clock of -0.1 with
        // dt 0.3 becomes 0.2, and play gets 0.2. Later the clock is at least dt, so dt goes
        // through whole.
        bool done = play_(std::min(dt, static_cast<float>(clock_)));
        if (ended_) return false;  // killed by a step
        if (onUpdate_) onUpdate_();
        if (done) end(true);
        return !ended_;
    }
    // Whole plays that ended by now; each further loop starts again from the start value.
    while (duration_ <= 0 || clock_ >= duration_) {
        ++loopsDone_;
        if (loops_ != -1 && loopsDone_ >= loops_) {
            // The end value is applied before the callbacks run, so they see it. The done flag
            // bypasses the ease, so even a custom curve that ends elsewhere finishes on the
            // target. If onUpdate_ kills the tween here, end(true) does nothing and completion is
            // not reported.
            track_.apply(1, true);
            if (onUpdate_) onUpdate_();
            end(true);
            return false;
        }
        if (duration_ <= 0) break;  // endless with no duration: sits at the end each frame
        // Time beyond a loop carries into the next. Duration 1, 3 loops and a clock of 2.5: two
        // loops are counted off and play goes on at 0.5 of the third.
        clock_ -= duration_;
    }
    float t = duration_ > 0 ? static_cast<float>(clock_ / duration_) : 1.f;
    track_.apply(tween::ease(ease_, t, curve_ ? &*curve_ : nullptr), duration_ <= 0);
    if (onUpdate_) onUpdate_();
    return !ended_;
}

// --- TweenManager -----------------------------------------------------------------------------

TweenManager& TweenManager::current() {
    // One manager per world, kept among its services and made on the first request.
    Services& services = World::current().services();
    if (TweenManager* m = services.find<TweenManager>()) return *m;
    return services.put(std::make_shared<TweenManager>());
}

TweenManager* TweenManager::tryCurrent() { return findService<TweenManager>(); }

// Without a world no driver is added, and tweens move only when step() is called directly. The
// driver passes both frame times; each tween picks one by its unscaled setting.
TweenManager::TweenManager() {
    if (World* w = World::tryCurrent())
        driver_ =
            w->addDriver(DriverPhase::AfterUpdate, 0, [this] { step(Time::deltaTime(), Time::unscaledDeltaTime()); });
}

TweenManager::~TweenManager() = default;

TweenPtr TweenManager::add(Tween::Track track, float duration) { return addEntry(std::move(track), duration, nullptr); }

// During a step new entries wait in pending_, so the list being walked does not grow; they first
// advance in the next step. The target is only an address to compare, and null means killTarget()
// cannot find the tween.
TweenPtr TweenManager::addEntry(Tween::Track track, float duration, const void* target) {
    auto t = std::make_shared<Tween>(std::move(track), duration);
    (stepping_ ? pending_ : tweens_).push_back({t, target});
    return t;
}

SequencePtr TweenManager::addSequence() {
    auto s = std::make_shared<Sequence>();
    (stepping_ ? pending_ : tweens_).push_back({s, nullptr});
    return s;
}

TweenPtr addFor(const EngineObject* target, Tween::Track track, float duration) {
    return TweenManager::current().addEntry(std::move(track), duration, target);
}

void TweenManager::step(float deltaTime, float unscaledDeltaTime) {
    // The guard below resets the flag and takes over the pending tweens even when a callback
    // throws. In a normal step it runs after the pruning.
    stepping_ = true;
    struct Reset {
        TweenManager* m;
        ~Reset() {
            m->stepping_ = false;
            for (auto& e : m->pending_) m->tweens_.push_back(std::move(e));
            m->pending_.clear();
        }
    } reset{this};
    // Callbacks may kill or add tweens: the list is walked by index and pruned afterwards.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        // The copied pointer keeps the tween alive while its callbacks run.
        TweenPtr t = tweens_[i].tween;
        if (!t->sequenced_) t->advance(t->unscaled() ? unscaledDeltaTime : deltaTime);
    }
    // Tweens taken by a sequence leave the list too; the sequence holds its own pointer and
    // advances them.
    std::erase_if(tweens_, [](const Entry& e) { return !e.tween->active() || e.tween->sequenced_; });
}

// Ended entries stay listed until the next step, so they are filtered here. A sequence counts as
// one, whatever its number of steps.
size_t TweenManager::count() const {
    size_t n = 0;
    for (const auto* list : {&tweens_, &pending_})
        for (const Entry& e : *list) n += e.tween->active() && !e.tween->sequenced_ ? 1 : 0;
    return n;
}

// Only marks the tweens as ended, without completion callbacks; the next step removes them.
// Nothing is erased here, so it can be called from a callback while the list is walked.
void TweenManager::killTarget(const EngineObject* target) {
    if (!target) return;
    for (const auto* list : {&tweens_, &pending_})
        for (const Entry& e : *list)
            if (e.target == target) e.tween->kill();
}

// --- Sequence ---------------------------------------------------------------------------------

Sequence::Sequence() : Tween([this](float dt) { return play(dt); }) {}

// The sequenced mark makes the manager leave the tween alone and keeps it from being appended
// twice, which would advance it from two places.
Sequence& Sequence::append(TweenPtr t) {
    if (!t) throw ArgumentNullError("sequence step tween is null");
    if (t.get() == this || t->sequenced_) throw InvalidOperationError("tween already plays in a sequence");
    t->sequenced_ = true;
    steps_.push_back({std::move(t), 0, nullptr});
    return *this;
}

Sequence& Sequence::appendInterval(float seconds) {
    steps_.push_back({nullptr, seconds > 0 ? seconds : 0, nullptr});
    return *this;
}

Sequence& Sequence::appendCallback(std::function<void()> fn) {
    steps_.push_back({nullptr, 0, std::move(fn)});
    return *this;
}

// Runs on through all steps that finish in this frame and returns true when none is left. Time
// left over by a finished step is dropped: a 0.5 s interval with 0.3 s frames ends at 0.6, and the
// next step begins at 0 in the same frame.
bool Sequence::play(float dt) {
    // Indexes, not iterators: a callback may append steps.
    while (next_ < steps_.size()) {
        // An earlier step or callback in this loop may have killed the sequence.
        if (!active()) return false;
        Step& s = steps_[next_];
        if (s.tween) {
            // Copied because a callback inside advance() may append a step, which can move the
            // vector's storage and leave s dangling. A tween that was already killed is passed
            // over.
            TweenPtr t = s.tween;
            if (t->active() && t->advance(dt)) return false;
        } else if (s.callback) {
            // The function is copied and the index moved on before the call, since the call may
            // append steps or kill the sequence.
            auto fn = s.callback;
            ++next_;
            fn();
            dt = 0;
            continue;
        } else {
            waited_ += dt;
            if (waited_ < s.interval) return false;
            waited_ = 0;
        }
        ++next_;
        dt = 0;
    }
    return true;
}

// next_ moves on only after a tween or interval is finished, so the running tween is killed along
// with those still waiting.
void Sequence::onKilled() {
    for (size_t i = next_; i < steps_.size(); ++i)
        if (steps_[i].tween) steps_[i].tween->kill();
}

// --- Tweeners ---------------------------------------------------------------------------------

TweenPtr tweenFloat(std::function<float()> get, std::function<void(float)> set, float to, float duration,
                    const EngineObject* target, std::optional<float> from) {
    if (!set || (!get && !from)) throw ArgumentNullError("tween getter and setter are required");
    // Stands in for a missing getter and is never called: with a from value the track has no start
    // function.
    if (!get) get = [] { return 0.f; };
    return addFor(target, valueTrack<float>(std::move(get), std::move(set), to, from, aliveOf(target)), duration);
}

TweenPtr tweenVector2(std::function<glm::vec2()> get, std::function<void(glm::vec2)> set, glm::vec2 to, float duration,
                      const EngineObject* target) {
    if (!get || !set) throw ArgumentNullError("tween getter and setter are required");
    return addFor(target, valueTrack<glm::vec2>(std::move(get), std::move(set), to, {}, aliveOf(target)), duration);
}

TweenPtr tweenVector3(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 to, float duration,
                      const EngineObject* target) {
    if (!get || !set) throw ArgumentNullError("tween getter and setter are required");
    return addFor(target, valueTrack<glm::vec3>(std::move(get), std::move(set), to, {}, aliveOf(target)), duration);
}

TweenPtr tweenColor(std::function<Color()> get, std::function<void(Color)> set, Color to, float duration,
                    const EngineObject* target) {
    if (!get || !set) throw ArgumentNullError("tween getter and setter are required");
    return addFor(target, valueTrack<Color>(std::move(get), std::move(set), to, {}, aliveOf(target)), duration);
}

namespace {
template <class T>
T* required(T* p, const char* what) {
    if (!p) throw ArgumentNullError(std::string(what) + " is null");
    return p;
}
}  // namespace

// The closures keep the raw pointer; the target passed as last argument supplies the alive check
// that guards them.
TweenPtr tweenPosition(Transform* t, glm::vec3 to, float duration, bool local) {
    required(t, "tween target");
    if (local)
        return tweenVector3([t] { return t->localPosition(); }, [t](glm::vec3 v) { t->setLocalPosition(v); }, to,
                            duration, t);
    return tweenVector3([t] { return t->position(); }, [t](glm::vec3 v) { t->setPosition(v); }, to, duration, t);
}

TweenPtr tweenScale(Transform* t, glm::vec3 to, float duration) {
    required(t, "tween target");
    return tweenVector3([t] { return t->localScale(); }, [t](glm::vec3 v) { t->setLocalScale(v); }, to, duration, t);
}

// FullTurn moves the three angles as plain numbers, so a turn of any size is followed in full. The
// other mode turns along the shortest arc between two quaternions, whose start is read when play
// begins.
TweenPtr tweenRotation(Transform* t, glm::vec3 toEuler, float duration, RotateMode mode, bool local) {
    required(t, "tween target");
    if (mode == RotateMode::FullTurn) {
        if (local)
            return tweenVector3([t] { return t->localEulerAngles(); }, [t](glm::vec3 v) { t->setLocalEulerAngles(v); },
                                toEuler, duration, t);
        return tweenVector3([t] { return t->eulerAngles(); }, [t](glm::vec3 v) { t->setEulerAngles(v); }, toEuler,
                            duration, t);
    }
    auto from = std::make_shared<glm::quat>();
    Tween::Track track;
    track.start = [t, from, local] { *from = local ? t->localRotation() : t->rotation(); };
    track.apply = [t, from, toEuler, local](float e, bool done) {
        if (done) {
            // the end rotation as given, so its Euler read-back is the asked one
            if (local) t->setLocalEulerAngles(toEuler);
            else t->setEulerAngles(toEuler);
            return;
        }
        glm::quat to = eulerToQuat(toEuler);
        // A quaternion and its negative are the same rotation. From w 1 to w -0.8, with the other
        // parts of the start 0, the dot product is -0.8, so the target is negated to w 0.8.
        if (glm::dot(*from, to) < 0) to = -to;  // the short way round
        glm::quat q = glm::slerp(*from, to, e);
        if (local) t->setLocalRotation(q);
        else t->setRotation(q);
    };
    track.alive = aliveOf(static_cast<const EngineObject*>(t));
    return addFor(t, std::move(track), duration);
}

TweenPtr tweenAlpha(ui::CanvasGroup* group, float to, float duration) {
    required(group, "tween target");
    return tweenFloat([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, to, duration, group);
}

TweenPtr tweenAlpha(ui::Graphic* graphic, float to, float duration) {
    required(graphic, "tween target");
    return tweenFloat([graphic] { return graphic->color().a; },
                      [graphic](float a) {
                          // The colour is read anew each time, so changes made to the other
                          // channels meanwhile are kept.
                          Color c = graphic->color();
                          c.a = a;
                          graphic->setColor(c);
                      },
                      to, duration, graphic);
}

TweenPtr tweenColor(ui::Graphic* graphic, Color to, float duration) {
    required(graphic, "tween target");
    return tweenColor([graphic] { return graphic->color(); }, [graphic](Color c) { graphic->setColor(c); }, to,
                      duration, graphic);
}

// The accessors hold a raw pointer because a shared one would keep the material alive and the
// alive check true. With no target recorded, killTarget() cannot end this tween; use the returned
// pointer.
TweenPtr tweenMaterialFloat(const std::shared_ptr<assets::Material>& m, std::string property, float to,
                            float duration) {
    required(m.get(), "tween material");
    assets::Material* p = m.get();
    auto track = valueTrack<float>([p, property] { return p->getFloat(property); },
                                   [p, property](float v) { p->setFloat(property, v); }, to, {}, aliveOf(m));
    return addFor(nullptr, std::move(track), duration);
}

TweenPtr tweenMaterialColor(const std::shared_ptr<assets::Material>& m, std::string property, Color to,
                            float duration) {
    required(m.get(), "tween material");
    assets::Material* p = m.get();
    auto track = valueTrack<Color>([p, property] { return p->getColor(property); },
                                   [p, property](Color v) { p->setColor(property, v); }, to, {}, aliveOf(m));
    return addFor(nullptr, std::move(track), duration);
}

// The value is read from the material when play begins, after any delay, and all four components
// move together.
TweenPtr tweenMaterialVector(const std::shared_ptr<assets::Material>& m, std::string property, glm::vec4 to,
                             float duration) {
    required(m.get(), "tween material");
    assets::Material* p = m.get();
    auto track = valueTrack<glm::vec4>([p, property] { return p->getVector(property); },
                                       [p, property](glm::vec4 v) { p->setVector(property, v); }, to, {}, aliveOf(m));
    return addFor(nullptr, std::move(track), duration);
}

}  // namespace engine::tween
