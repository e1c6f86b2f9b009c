// engine::Animator: an animation state machine as state plus a record. Its layers hold named
// states, each with a clip (name, wrap mode 1 once or 2 loop); the first state of a layer is where
// it starts. Parameters are int, float or trigger. There are no transitions: only play() changes
// a layer's state. Re-enabling after a disable starts over (parameters at their defaults,
// triggers cleared, each layer in its first state). Every call, and each enable and disable, is
// recorded in calls() as one line ("setTrigger hit", "setFloat attackSpeed 1", "play idle 0 0").
//
// Fields from templates:
//   {"layers": [{"name": "Base", "states": [{"name": "idle", "clip": "idle", "wrapMode": 2}]}],
//    "parameters": [{"name": "move", "type": "int", "value": 0}, {"name": "hit", "type": "trigger"}]}
//
// fireEvent is a clip event: it calls the named method (by name, with the int) on every component
// of the animator's object.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/serialized_fields.h"

namespace engine {

class Animator : public Component, public SerializedFields {
public:
    enum class ParameterType { Int, Float, Trigger };
    struct State {
        std::string name;
        std::string clip;
        int wrapMode = 1;
    };
    struct Layer {
        std::string name;
        std::vector<State> states;
        size_t current = 0;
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
    float normalizedTime(int layer) const;
    // The clip of layer 0's state.
    std::optional<ClipInfo> currentClip() const;
    // Sets the wrap mode of every state that plays the clip.
    void setClipWrapMode(std::string_view clip, int wrapMode);

    // A clip event: method by name with arg on this object's components; false when none has it.
    bool fireEvent(std::string_view method, int arg);

    const std::vector<std::string>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

    // Content and tests build the machine with these, or through fields.
    void addLayer(std::string name, std::vector<State> states);
    void addParameter(std::string name, ParameterType type, float defaultValue = 0);
    void applyFields(const nlohmann::json& fields) override;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    Parameter* param(std::string_view name, ParameterType type, const char* op);
    const Parameter* param(std::string_view name, ParameterType type, const char* op) const;
    void rebind();

    std::vector<Layer> layers_;
    std::vector<Parameter> params_;
    std::vector<float> normalized_;
    std::vector<std::string> calls_;
    bool everEnabled_ = false;
};

}  // namespace engine
