// engine::Animator: an animation state machine as state plus a record. Its layers hold named
// states; the first state of a layer is where it starts. Parameters are int, float or trigger.
// Every call, and each enable and disable, is recorded in calls() as one line ("setTrigger hit",
// "setFloat attackSpeed 1", "play idle 0 0"). Re-enabling after a disable starts over
// (parameters at their defaults, triggers cleared, each layer in its first state at time 0).
//
// The timeline, advanced in the animator's frame step on the scaled clock:
// - each state plays a clip of `length` seconds; its normalised time grows by
//   deltaTime * speed * (the float parameter `speedParameter`, when named) / length each frame
//   (a rate below 0 holds the clip);
// - a loop clip (wrapMode 2) wraps; a once clip (wrapMode 1) stops at 1, raises onClipEnd once
//   and then enters its `next` state, if it names one;
// - before advancing, each layer takes the first transition whose condition holds: those of
//   "anyState" (never into the state it is in), then those of its state. A trigger condition
//   consumes the trigger; an int or float condition compares the parameter for equality. A
//   trigger that starts no transition stays set. One transition per layer and frame;
// - clip events (time in [0, 1], function, int) call the function by name with the int on every
//   component of the animator's object (fireEvent), in the frame whose advance crosses their
//   time: time in (before, after], and time 0 on the frame a state is entered. A loop clip fires
//   its events once per wrap (at most kMaxWrapsPerFrame wraps a frame).
//
// Fields from templates (every key optional; a state's clip defaults to its name):
//   {"layers": [{"name": "Base",
//       "anyState": [{"trigger": "death", "to": "death"}],
//       "states": [
//         {"name": "idle", "clip": "idle01", "wrapMode": 2, "length": 1.5,
//          "transitions": [{"trigger": "attack", "to": "attack"}, {"parameter": "move", "equals": 1, "to": "jump"}]},
//         {"name": "attack", "wrapMode": 1, "length": 0.8, "speed": 1, "speedParameter": "attackSpeed",
//          "events": [{"time": 0.4, "function": "Attack", "int": 7}], "next": "idle"}]}],
//    "parameters": [{"name": "move", "type": "int", "value": 0}, {"name": "hit", "type": "trigger"}]}
// Defaults: wrapMode 1, length 1, speed 1. A transition, `next` or speedParameter naming no
// state or parameter of its kind is a bad value.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/serialized_fields.h"
#include "platform/runtime/event.h"

namespace engine {

class Animator : public Component, public SerializedFields {
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

public:
    enum class ParameterType { Int, Float, Trigger };
    struct ClipEvent {
        float time = 0;  // normalised, 0..1
        std::string function;
        int intParameter = 0;
    };
    struct Transition {
        std::string to;
        std::string trigger;    // a trigger condition, or
        std::string parameter;  // an int or float parameter equal to `equals`
        float equals = 0;
    };
    struct State {
        State() = default;
        State(std::string n, std::string c, int wrap = 1) : name(std::move(n)), clip(std::move(c)), wrapMode(wrap) {}
        std::string name;
        std::string clip;
        int wrapMode = 1;
        float length = 1;
        float speed = 1;
        std::string speedParameter;
        std::vector<ClipEvent> events;
        std::vector<Transition> transitions;
        std::string next;
    };
    struct Layer {
        std::string name;
        std::vector<State> states;
        size_t current = 0;
        std::vector<Transition> anyState;
    };
    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Int;
        float defaultValue = 0;
        float value = 0;  // ints are kept exactly within float's integer range; triggers 0 or 1
    };
    struct ClipInfo {
        std::string name;
        int wrapMode = 1;
    };
    static constexpr int kMaxWrapsPerFrame = 8;

    // Setting or reading a parameter that is missing or of another type logs a warning and
    // changes nothing (reads give 0).
    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool isTriggerSet(std::string_view name) const;

    int layerCount() const { return static_cast<int>(layers_.size()); }
    bool hasState(int layer, std::string_view name) const;
    // layer -1: the first layer that has the state. An unknown state logs a warning.
    void play(std::string_view state, int layer = -1, float normalizedTime = 0);
    // The state of a layer, empty when there is none.
    std::string currentState(int layer) const;
    // Grows past 1 as a loop clip wraps; a once clip stays at 1 once ended.
    float normalizedTime(int layer) const;
    // The clip of layer 0's state.
    std::optional<ClipInfo> currentClip() const;
    // Sets the wrap mode of every state that plays the clip.
    void setClipWrapMode(std::string_view clip, int wrapMode);

    // A clip event: method by name with arg on this object's components; false when none has it.
    bool fireEvent(std::string_view method, int arg);
    // A once clip reached its end: layer and state.
    Event<int, const std::string&> onClipEnd;
    // A state was entered by play, a transition or a once clip's next (not the first state at
    // start or on re-enable): layer and state. Raised by play itself, and in the frame step
    // right after the transition or the clip's end.
    Event<int, const std::string&> onStateEnter;

    const std::vector<std::string>& calls() const;
    void clearCalls();

    // Content and tests build the machine with these, or through fields.
    void addLayer(std::string name, std::vector<State> states, std::vector<Transition> anyState = {});
    void addParameter(std::string name, ParameterType type, float defaultValue = 0);
    const std::vector<Layer>& layers() const { return layers_; }
    const std::vector<Parameter>& parameters() const { return params_; }
    void applyFields(const nlohmann::json& fields) override;
    nlohmann::json writeFields(const GameObject* root) const override;

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    struct Clock {
        double time = 0;         // normalised
        bool fresh = true;       // entered and not yet advanced
        bool ended = false;      // a once clip raised its end
        unsigned entry = 0;      // counts state changes, so events can tell one was made under them
        unsigned announced = 0;  // the entry onStateEnter last told of
    };
    Parameter* param(std::string_view name, ParameterType type, const char* op);
    const Parameter* param(std::string_view name, ParameterType type, const char* op) const;
    const Parameter* find(std::string_view name) const;
    void rebind();
    void enter(size_t layer, size_t state, double time);
    bool takeTransition(size_t layer);
    // Raises onStateEnter for a layer whose state changed since it last did; false when the
    // object or this animator went under its handlers.
    bool announce(size_t layer);
    bool holds(const Transition& t);
    // false when the object, this animator or the layer's state changed under its events
    bool advance(size_t layer, float dt);
    bool fireBetween(size_t layer, const std::vector<ClipEvent>& events, double lo, double hi, bool inclusive);
    void checkNames() const;
    // Every layer holds a finished once clip that has been told of: with nothing changed, the
    // next frame step would do nothing.
    bool settled() const;
    // Something that the frame step reads changed.
    void wake() {
        ++version_;
        setUpdateAsleep(false);
    }

    std::vector<Layer> layers_;
    std::vector<Parameter> params_;
    std::vector<Clock> clocks_;
    // The record is kept as entries and written out as lines when read: an animator records
    // every call for its whole life, and nearly all records are never read. A machine makes the
    // same few calls over and over, so each entry is the number of a distinct call.
    enum class Op : uint8_t { SetInteger, SetFloat, SetTrigger, ResetTrigger, Play, Enable, Disable };
    struct Call {
        Op op;
        uint32_t name;  // in names_
        int number = 0;
        float value = 0;
        bool operator==(const Call& o) const;
    };
    struct CallHash {
        size_t operator()(const Call& c) const;
    };
    void record(Op op, std::string_view name = {}, int number = 0, float value = 0);
    std::vector<Call> distinct_;  // by their number
    std::unordered_map<Call, uint32_t, CallHash> callIndex_;
    mutable std::vector<uint32_t> pending_;  // not yet in calls_
    mutable std::vector<std::string> calls_;
    std::unordered_map<std::string, uint32_t, NameHash, std::equal_to<>> nameIndex_;
    std::vector<std::string> names_;  // by their number, side by side for the scan (nameIndex_ has them too)
    bool everEnabled_ = false;
    uint32_t version_ = 0;  // counts wake()
};

}  // namespace engine
