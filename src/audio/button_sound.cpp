#include "audio/button_sound.h"

#include "audio/audio_fields.h"
#include "platform/ui/button.h"
#include "platform/ui/toggle.h"

namespace {
// Subscribes fn to the object's toggle; returns the unsubscription (empty without a toggle).
std::function<void()> onToggleOff(engine::GameObject* o, std::function<void(bool)> fn) {
    auto* t = o->getComponent<engine::ui::Toggle>();
    if (!t) return {};
    engine::HandlerId id = t->onValueChanged.addListener(std::move(fn));
    engine::Ref<engine::ui::Toggle> ref(t);
    return [ref, id] {
        if (ref) ref->onValueChanged.removeListener(id);
    };
}
}  // namespace

void ButtonSound::fields(engine::FieldIO& io) {
    Sorvane::audio_fields::field(io, "audioEvent", audioEvent);
    // A value outside the enumeration is kept; start() then subscribes nothing.
    int t = static_cast<int>(type);
    io("type", t);
    type = static_cast<ButtonType>(t);
}

void ToggleSound::fields(engine::FieldIO& io) { Sorvane::audio_fields::field(io, "audioEvent", audioEvent); }

void ButtonSound::PlaySound() {
    if (audioEvent) audioEvent->Post();
}

void ButtonSound::start() {
    if (type == ButtonType::Toggle) {
        unsubscribe_ = onToggleOff(gameObject(), [this](bool on) { onToggle(on); });
    } else if (auto* b = type == ButtonType::Button ? getComponent<engine::ui::Button>() : nullptr) {
        engine::HandlerId id = b->onClick.addListener([this] { PlaySound(); });
        engine::Ref<engine::ui::Button> ref(b);
        unsubscribe_ = [ref, id] {
            if (ref) ref->onClick.removeListener(id);
        };
    }
}

void ButtonSound::onToggle(bool on) {
    if (!on) PlaySound();
}

void ButtonSound::onDestroy() {
    if (unsubscribe_) unsubscribe_();
}

void ToggleSound::PlaySound() {
    if (audioEvent) audioEvent->Post();
}

void ToggleSound::start() { unsubscribe_ = onToggleOff(gameObject(), [this](bool on) { onToggle(on); }); }

void ToggleSound::onToggle(bool on) {
    if (!on) PlaySound();
}

void ToggleSound::onDestroy() {
    if (unsubscribe_) unsubscribe_();
}
