// Tween components: each animates one property of its own object from `from` to `to` with the
// settings of a TweenParam (shared between components that a TweenInfo adds). They play before
// their first frame and whenever enabled again, when both `show` and `param->autoPlay` allow;
// disabling kills the tween without completing it. oncomplete runs when a play ends (an endless
// loop never ends).
//
// Template fields (TweenBase's, then the kind's):
//   {"show": true, "param": {"autoPlay": true, "ignoreTimescale": false, "loop": false, "time": 1,
//                            "delay": 0, "ease": 1, "curve": {"keys": [{"time": 0, "value": 0, ...}]}},
//    "from": ..., "to": ...}
// TweenAlpha: "from", "to" numbers; TweenColor: "from", "to" [r, g, b, a]; TweenPosition: "local",
// "from", "to" [x, y]; TweenRotation: "local", "from", "to" [x, y, z] (Euler degrees); TweenScale:
// "from", "to" [x, y, z].
#pragma once

#include <functional>
#include <memory>

#include <glm/glm.hpp>

#include "platform/engine/animation_curve.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/serialized_fields.h"
#include "platform/runtime/color.h"
#include "platform/tween/easing.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"

struct TweenParam {
    bool autoPlay = true;
    bool ignoreTimescale = false;
    bool loop = false;
    float time = 1;
    float delay = 0;
    int ease = 1;  // 0: the curve
    engine::AnimationCurve curve{{{0, 0, 1, 1}, {1, 1, 1, 1}}};

    void fields(engine::FieldIO& io);
};

class TweenBase : public engine::Component, public engine::SerializedFields {
public:
    bool show = true;
    std::shared_ptr<TweenParam> param = std::make_shared<TweenParam>();
    std::function<void()> oncomplete;
    engine::tween::TweenPtr tweener;
    bool started = false;

    void play();
    void stop();
    void autoPlay();
    void playTween();
    void complete();
    virtual engine::tween::TweenPtr getTweener() = 0;
    void fields(engine::FieldIO& io) override;

protected:
    void onEnable() override;
    void start() override;
    void onDisable() override { stop(); }
};

class TweenAlpha : public TweenBase {
public:
    float from = 0;
    float to = 1;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    engine::Ref<engine::ui::Graphic> graphic;

    engine::tween::TweenPtr getTweener() override;
    void fields(engine::FieldIO& io) override;

protected:
    void awake() override;
};

class TweenColor : public TweenBase {
public:
    engine::Color from = engine::Color::white();
    engine::Color to = engine::Color::white();

    engine::tween::TweenPtr getTweener() override;
    void fields(engine::FieldIO& io) override;
};

class TweenPosition : public TweenBase {
public:
    bool local = true;
    glm::vec2 from{0, 0};
    glm::vec2 to{0, 0};

    engine::tween::TweenPtr getTweener() override;
    void fields(engine::FieldIO& io) override;
};

class TweenRotation : public TweenBase {
public:
    bool local = true;
    glm::vec3 from{0, 0, 0};
    glm::vec3 to{0, 0, 0};

    engine::tween::TweenPtr getTweener() override;
    void fields(engine::FieldIO& io) override;
};

class TweenScale : public TweenBase {
public:
    glm::vec3 from{0, 0, 0};
    glm::vec3 to{1, 1, 1};

    engine::tween::TweenPtr getTweener() override;
    void fields(engine::FieldIO& io) override;
};

struct TweenInfo {
    enum class TweenType : int32_t { Alpha = 0, Position = 1, Rotation = 2, Scale = 3, Color = 4 };

    TweenType type = TweenType::Alpha;
    std::shared_ptr<TweenParam> param = std::make_shared<TweenParam>();
    float floatFrom = 0, floatTo = 0;
    bool local = false;
    glm::vec3 vectorFrom{0, 0, 0}, vectorTo{0, 0, 0};
    engine::Color colorFrom, colorTo;

    // Adds the component of the record's kind (nothing for an unknown kind), sharing param.
    void addTween(engine::GameObject* object, bool open) const;
};
