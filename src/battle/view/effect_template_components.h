// Components effect templates carry to animate themselves, with no caller in the system:
//   FloatEffectComponent   bobs its local y between its start height and `offset`, forever
//   RotateEffectComponent  turns once round its local y axis per `duration`, forever
//   ScaleEffectComponent   pulses its local scale between the start scale and `scale` times it
//   DelayPlay              hides its effect for `delayTime` after its start, then plays its
//                          particle systems, legacy clips and animations (delayed calls by name)
// Easing settings are tween ease ids (engine::tween); an unknown id keeps the default.
#pragma once

#include <glm/glm.hpp>

#include "platform/assets/object_tree.h"
#include "platform/engine/component.h"

namespace GameSceneView {

class FloatEffectComponent : public engine::Component, public engine::assets::SerializedFields {
public:
    float offset = 1;
    int ease = 29;
    float duration = 1;
    void fields(engine::FieldIO& io) override;

protected:
    void start() override;

private:
    void leg(float from, float to);
};

class RotateEffectComponent : public engine::Component, public engine::assets::SerializedFields {
public:
    float duration = 1;
    int ease = 1;
    void fields(engine::FieldIO& io) override;

protected:
    void start() override;
};

class ScaleEffectComponent : public engine::Component, public engine::assets::SerializedFields {
public:
    float scale = 1.1f;
    float duration = 1;
    int ease = 29;
    void fields(engine::FieldIO& io) override;

protected:
    void start() override;

private:
    void leg(glm::vec3 from, glm::vec3 to);
};

}  // namespace GameSceneView

class DelayPlay : public engine::Component, public engine::assets::SerializedFields {
public:
    float delayTime = 1;

    void InvokePlay(bool loop, bool includeChildren);
    void EnableSelfAll(bool enable);
    void EnableChildrenAll(bool enable);
    void PlayAll(bool loop);
    void fields(engine::FieldIO& io) override;
    const engine::MethodTable& methods() const override;

protected:
    void awake() override;
    void start() override;

private:
    void DelayPlayAllLoop() { delayedPlay(true, true); }
    void DelayPlayAllOnce() { delayedPlay(false, true); }
    void DelayPlaySelfLoop() { delayedPlay(true, false); }
    void DelayPlaySelfOnce() { delayedPlay(false, false); }
    void delayedPlay(bool loop, bool all);
    void PlaySelf(bool loop);
};
