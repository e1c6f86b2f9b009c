// AnimSound2D and AnimSound3D: play eventName when their object begins and stop it when it ends;
// 2D on the global sound object, 3D on their own object. Template field: "eventName".
#pragma once

#include <string>

#include "audio/audio_vantor_event_handler.h"
#include "platform/engine/serialized_fields.h"

class AnimSound2D : public AudioVantorEventHandler, public engine::SerializedFields {
public:
    std::string eventName;

    void fields(engine::FieldIO& io) override { io("eventName", eventName); }

    void BeginHandleEvent() override { PlaySound(eventName); }
    void EndHandleEvent() override { StopSound(eventName); }
    void PlaySound(const std::string& eventName);
    void StopSound(const std::string& eventName);
};

class AnimSound3D : public AudioVantorEventHandler, public engine::SerializedFields {
public:
    std::string eventName;

    void fields(engine::FieldIO& io) override { io("eventName", eventName); }

    void BeginHandleEvent() override { PlaySound(eventName); }
    void EndHandleEvent() override { StopSound(eventName); }
    void PlaySound(const std::string& eventName);
    // 300 ms linear fade.
    void StopSound(const std::string& eventName);
};
