// engine::tween::TweenManager: the tweens of the current world, stepped once a frame by a
// frame-loop driver (AfterUpdate, order 0) on the scaled clock, or on the unscaled one for a tween
// set so. A tween waits its delay, then takes its start value (the target's value then, unless
// `from` was given), eases towards its end value over its duration and sets the end value exactly
// when it completes. Loops: n plays, each from the start value; -1 endless. kill() ends it without
// completing; a tween whose target is destroyed ends silently (no update, no completion). Tweens
// added while the manager steps start on the next frame. Main thread only.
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

class Tween {
public:
    // Applies the value for an eased progress; `done` asks for the end value exactly. `start`
    // is called once before the first play to take the start value.
    struct Track {
        std::function<void()> start;
        std::function<void(float eased, bool done)> apply;
        std::function<bool()> alive;  // null: no target
    };

    Tween(Track track, float duration);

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

private:
    friend class TweenManager;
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

    double clock_ = 0;  // seconds since the delay ended (negative while waiting)
    bool started_ = false;
    bool ended_ = false;
    bool completed_ = false;
    int loopsDone_ = 0;
};

using TweenPtr = std::shared_ptr<Tween>;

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
TweenPtr tweenVector2(std::function<glm::vec2()> get, std::function<void(glm::vec2)> set, glm::vec2 to,
                      float duration, const EngineObject* target = nullptr);
TweenPtr tweenVector3(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 to,
                      float duration, const EngineObject* target = nullptr);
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
