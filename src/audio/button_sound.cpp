#include "audio/button_sound.h"

#include "audio/audio_fields.h"
#include "platform/runtime/errors.h"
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
    int t = static_cast<int>(type);
    io("type", t);
    if (t == 0 || t == 1) type = static_cast<ButtonType>(t);
    else engine::fields::reject("type", "field type must be 0 or 1");
}

void ToggleSound::fields(engine::FieldIO& io) { Sorvane::audio_fields::field(io, "audioEvent", audioEvent); }

void ButtonSound::PlaySound() {
    if (audioEvent) audioEvent->Post();
}

void ButtonSound::start() {
    if (type == ButtonType::Toggle) {
        unsubscribe_ = onToggleOff(gameObject(), [this](bool on) { onToggle(on); });
    } else if (auto* b = getComponent<engine::ui::Button>()) {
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
