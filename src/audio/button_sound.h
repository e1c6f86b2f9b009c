// ButtonSound and ToggleSound: post their event when the control on their object is clicked, or
// when its toggle is switched off. Without the control they stay silent. Template fields:
// "audioEvent" and, for ButtonSound, "type" (0 Button, 1 Toggle; any other value hooks nothing).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "audio/audio_base_type.h"
#include "platform/engine/component.h"
#include "platform/engine/serialized_fields.h"
#include "platform/runtime/event.h"

enum class ButtonType : std::int32_t { Button = 0, Toggle = 1 };

class ButtonSound : public engine::Component, public engine::SerializedFields {
public:
    std::shared_ptr<Sorvane::AudioEvent> audioEvent;
    ButtonType type = ButtonType::Button;

    void PlaySound();
    void Trigger(engine::GameObject* gameObj) { PlaySound(); }
    void fields(engine::FieldIO& io) override;

protected:
    void start() override;
    void onDestroy() override;

private:
    void onToggle(bool on);
    engine::Subscriptions subscriptions_;
};

class ToggleSound : public engine::Component, public engine::SerializedFields {
public:
    std::shared_ptr<Sorvane::AudioEvent> audioEvent;

    void PlaySound();
    void Trigger(engine::GameObject* gameObj) { PlaySound(); }
    void fields(engine::FieldIO& io) override;

protected:
    void start() override;
    void onDestroy() override;

private:
    void onToggle(bool on);
    engine::Subscriptions subscriptions_;
};
