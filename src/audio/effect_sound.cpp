/*
 * Posts or stops one event as the component begins and ends, on target() or else on the global
 * object.
 */
#include "audio/effect_sound.h"

#include "audio/audio_fields.h"
#include "audio/audio_manager.h"

namespace Sorvane {
// The cast cuts toward zero: 0.0019 seconds gives 1, not 2.
int fadeMilliseconds(float seconds) { return static_cast<int>(seconds * 1000.0f); }
}  // namespace Sorvane

namespace {
engine::GameObject* globalObject() { return Sorvane::AudioManager::Instance()->GlobalSoundObject(); }
}  // namespace

void EffectSound2D::fields(engine::FieldIO& io) {
    Sorvane::audio_fields::field(io, "param", param);
    io("transitionDuration", transitionDuration);
}

void EffectSound2D::BeginHandleEvent() {
    // Template data may set param or its event to null; the component is then silent.
    if (!param || !param->audioEvent || param->trigger != Sorvane::TriggerOn::Begin) return;
    param->audioEvent->Post(target() ? target() : globalObject());
}

void EffectSound2D::EndHandleEvent() {
    if (!param || !param->audioEvent) return;
    // Chosen as in BeginHandleEvent, so the stop reaches the object the event was posted on.
    engine::GameObject* on = target() ? target() : globalObject();
    if (param->trigger == Sorvane::TriggerOn::End) param->audioEvent->Post(on);
    if (param->stop) param->audioEvent->Stop(on, Sorvane::fadeMilliseconds(transitionDuration), Sorvane::Curve::Linear);
}
