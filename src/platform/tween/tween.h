// engine::tween::TweenManager: the tweens of the current world, stepped once a frame by a
// frame-loop driver (AfterUpdate, order 0) on the scaled clock, or on the unscaled one for a tween
// set so. A tween waits its delay, then takes its start value (the target's value then, unless
// `from` was given), eases towards its end value over its duration and sets the end value exactly
// when it completes. Loops: n plays, each from the start value; -1 endless. kill() ends it without
// completing; a tween whose target is destroyed ends silently (no update, no completion). Tweens
// added while the manager steps start on the next frame. A Sequence plays tweens, intervals and
// callbacks one after another as one tween. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/animation_curve.h"
#include "platform/engine/world.h"
#include "platform/runtime/color.h"

namespace engine {
class EngineObject;
class Transform;
namespace assets {
class Material;
}
namespace ui {
class CanvasGroup;
class Graphic;
}  // namespace ui
}  // namespace engine

namespace engine::tween {

class TweenManager;

class Tween : public std::enable_shared_from_this<Tween> {
public:
    // Applies the value for an eased progress; `done` asks for the end value exactly. `start`
    // is called once before the first play to take the start value.
    struct Track {
        std::function<void()> start;
        std::function<void(float eased, bool done)> apply;
        std::function<bool()> alive;  // null: no target
    };

    Tween(Track track, float duration);
    virtual ~Tween() = default;

    // ArgumentOutOfRangeError for an id outside 0-31.
    Tween& setEase(int id);
    // Sets the ease to 0 (the curve).
    Tween& setCurve(AnimationCurve curve);
    // Negative delays count as 0.
    Tween& setDelay(float seconds);
    // -1 endless; 0 and 1 play once.
    Tween& setLoops(int loops);
    Tween& setUnscaled(bool unscaled = true);
    Tween& onUpdate(std::function<void()> fn);
    Tween& onComplete(std::function<void()> fn);

    // Ends the tween where it is: no completion callback.
    void kill();
    // False once completed, killed or ended with its target.
    bool active() const { return !ended_; }
    bool completed() const { return completed_; }
    float duration() const { return duration_; }
    int ease() const { return ease_; }
    float delay() const { return delay_; }
    int loops() const { return loops_; }
    bool unscaled() const { return unscaled_; }
    int completedLoops() const { return loopsDone_; }

protected:
    // A tween that plays itself by time (a sequence): play(dt) is called with the time since the
    // delay ended, once a frame, and returns true when it is done. Ease and loops do not apply.
    explicit Tween(std::function<bool(float dt)> play);
    virtual void onKilled() {}

private:
    friend class TweenManager;
    friend class Sequence;
    // Returns false when the tween has ended.
    bool advance(float dt);
    void end(bool complete);

    Track track_;
    float duration_;
    int ease_ = 1;
    std::optional<AnimationCurve> curve_;
    float delay_ = 0;
    int loops_ = 1;
    bool unscaled_ = false;
    std::function<void()> onUpdate_, onComplete_;
    std::function<bool(float)> play_;
    bool sequenced_ = false;  // stepped by a sequence, not by the manager

    double clock_ = 0;  // seconds since the delay ended (negative while waiting)
    bool started_ = false;
    bool ended_ = false;
    bool completed_ = false;
    int loopsDone_ = 0;
};

using TweenPtr = std::shared_ptr<Tween>;

// Steps run in the order appended: a tween plays to its end on the sequence's clock (leaving the
// manager's own stepping when appended), an interval waits, a callback runs. A step that ends in a frame passes no
// leftover time on: the next one starts in the same frame at its own time 0. A step's tween that
// ended elsewhere (killed, its target destroyed) is skipped. Killing the sequence kills the tweens
// of its steps not yet done. Appending to a sequence already playing adds steps at its end.
class Sequence : public Tween {
public:
    Sequence();
    Sequence(const Sequence&) = delete;  // its play step is bound to this object
    Sequence& operator=(const Sequence&) = delete;
    // ArgumentNullError for a null tween; InvalidOperationError for a tween that already plays in
    // a sequence, or for the sequence itself.
    Sequence& append(TweenPtr t);
    Sequence& appendInterval(float seconds);
    Sequence& appendCallback(std::function<void()> fn);
    size_t stepCount() const { return steps_.size(); }

protected:
    void onKilled() override;

private:
    struct Step {
        TweenPtr tween;
        float interval = 0;
        std::function<void()> callback;
    };
    bool play(float dt);

    std::vector<Step> steps_;
    size_t next_ = 0;
    float waited_ = 0;
};

using SequencePtr = std::shared_ptr<Sequence>;

class TweenManager {
public:
    // The current world's manager, created on first use (InvalidOperationError without a world).
    static TweenManager& current();
    static TweenManager* tryCurrent();

    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    TweenPtr add(Tween::Track track, float duration);
    // An empty sequence, playing from the next step.
    SequencePtr addSequence();
    // One step: the scaled and the unscaled frame delta. The driver passes engine::Time's.
    void step(float deltaTime, float unscaledDeltaTime);
    // Tweens not yet ended.
    size_t count() const;
    // Kills every tween of the target (no completion).
    void killTarget(const EngineObject* target);

private:
    struct Entry {
        TweenPtr tween;
        const void* target;
    };
    friend TweenPtr addFor(const EngineObject*, Tween::Track, float);
    TweenPtr addEntry(Tween::Track track, float duration, const void* target);

    std::vector<Entry> tweens_;
    std::vector<Entry> pending_;
    bool stepping_ = false;
    DriverHandle driver_;
};

// Value tweens from a getter and setter; `target` (may be null) ends the tween when destroyed.
TweenPtr tweenFloat(std::function<float()> get, std::function<void(float)> set, float to, float duration,
                    const EngineObject* target = nullptr, std::optional<float> from = std::nullopt);
TweenPtr tweenVector2(std::function<glm::vec2()> get, std::function<void(glm::vec2)> set, glm::vec2 to, float duration,
                      const EngineObject* target = nullptr);
TweenPtr tweenVector3(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 to, float duration,
                      const EngineObject* target = nullptr);
TweenPtr tweenColor(std::function<Color()> get, std::function<void(Color)> set, Color to, float duration,
                    const EngineObject* target = nullptr);

TweenPtr tweenPosition(Transform* t, glm::vec3 to, float duration, bool local = false);
TweenPtr tweenScale(Transform* t, glm::vec3 to, float duration);
// Shortest: the rotation turns the short way to the end rotation (Euler degrees). FullTurn: each
// Euler angle is eased on its own, so 0 to 360 on y turns once round.
enum class RotateMode { Shortest, FullTurn };
TweenPtr tweenRotation(Transform* t, glm::vec3 toEuler, float duration, RotateMode mode = RotateMode::Shortest,
                       bool local = false);

TweenPtr tweenAlpha(ui::CanvasGroup* group, float to, float duration);
TweenPtr tweenAlpha(ui::Graphic* graphic, float to, float duration);
TweenPtr tweenColor(ui::Graphic* graphic, Color to, float duration);

// Material properties by name; the tween ends silently once the material is released.
TweenPtr tweenMaterialFloat(const std::shared_ptr<assets::Material>& m, std::string property, float to, float duration);
TweenPtr tweenMaterialColor(const std::shared_ptr<assets::Material>& m, std::string property, Color to, float duration);
TweenPtr tweenMaterialVector(const std::shared_ptr<assets::Material>& m, std::string property, glm::vec4 to,
                             float duration);

}  // namespace engine::tween
