/*
 * Hooks a button click or toggle change to an audio event. At start each component subscribes to
 * the control on its own object, and the handler posts the event if one was filled in. The
 * subscriptions are held until onDestroy.
 */
#include "audio/button_sound.h"

#include "audio/audio_fields.h"
#include "platform/engine/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/toggle.h"

namespace {
// Subscribes fn to the object's toggle, when it has one.
void onToggleOff(engine::Subscriptions& subs, engine::GameObject* o, std::function<void(bool)> fn) {
    // fn hears every change, on and off; the filter for off sits in each onToggle.
    if (auto* t = o->getComponent<engine::ui::Toggle>())
        subs.add(engine::Ref<engine::ui::Toggle>(t), t->onValueChanged, std::move(fn));
}
}  // namespace

void ButtonSound::fields(engine::FieldIO& io) {
    Sorvane::audio_fields::field(io, "audioEvent", audioEvent);
    // A value outside the enumeration is kept; start() then subscribes nothing.
    int t = static_cast<int>(type);
    // The field goes through an int copy, which is stored back afterwards; when io only writes,
    // that leaves type as it was.
    io("type", t);
    type = static_cast<ButtonType>(t);
}

void ToggleSound::fields(engine::FieldIO& io) { Sorvane::audio_fields::field(io, "audioEvent", audioEvent); }

void ButtonSound::PlaySound() {
    if (audioEvent) audioEvent->Post();
}

void ButtonSound::start() {
    if (type == ButtonType::Toggle) {
        onToggleOff(subscriptions_, gameObject(), [this](bool on) { onToggle(on); });
    } else if (auto* b = type == ButtonType::Button ? getComponent<engine::ui::Button>() : nullptr) {
        subscriptions_.add(engine::Ref<engine::ui::Button>(b), b->onClick, [this] { PlaySound(); });
    }
}

void ButtonSound::onToggle(bool on) {
    if (!on) PlaySound();
}

// The handlers capture this, so they must be gone before the component is.
void ButtonSound::onDestroy() { subscriptions_.clear(); }

void ToggleSound::PlaySound() {
    if (audioEvent) audioEvent->Post();
}

void ToggleSound::start() {
    onToggleOff(subscriptions_, gameObject(), [this](bool on) { onToggle(on); });
}

void ToggleSound::onToggle(bool on) {
    if (!on) PlaySound();
}

void ToggleSound::onDestroy() { subscriptions_.clear(); }
