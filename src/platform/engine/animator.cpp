#include "platform/engine/animator.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/number_text.h"

namespace engine {

namespace {
const char* typeText(Animator::ParameterType t) {
    switch (t) {
        case Animator::ParameterType::Int: return "int";
        case Animator::ParameterType::Float: return "float";
        case Animator::ParameterType::Trigger: return "trigger";
    }
    return "?";
}
}  // namespace

const Animator::Parameter* Animator::param(std::string_view name, ParameterType type, const char* op) const {
    for (auto& p : params_)
        if (p.name == name) {
            if (p.type == type) return &p;
            break;
        }
    Log::warning(std::string("Animator.") + op + ": no " + typeText(type) + " parameter '" + std::string(name) +
                 "' on " + this->name());
    return nullptr;
}

Animator::Parameter* Animator::param(std::string_view name, ParameterType type, const char* op) {
    return const_cast<Parameter*>(static_cast<const Animator*>(this)->param(name, type, op));
}

void Animator::setInteger(std::string_view name, int value) {
    calls_.push_back("setInteger " + std::string(name) + " " + std::to_string(value));
    if (auto* p = param(name, ParameterType::Int, "setInteger")) p->value = static_cast<float>(value);
}

int Animator::getInteger(std::string_view name) const {
    auto* p = param(name, ParameterType::Int, "getInteger");
    return p ? static_cast<int>(p->value) : 0;
}

void Animator::setFloat(std::string_view name, float value) {
    calls_.push_back("setFloat " + std::string(name) + " " + numberText(value));
    if (auto* p = param(name, ParameterType::Float, "setFloat")) p->value = value;
}

float Animator::getFloat(std::string_view name) const {
    auto* p = param(name, ParameterType::Float, "getFloat");
    return p ? p->value : 0.f;
}

void Animator::setTrigger(std::string_view name) {
    calls_.push_back("setTrigger " + std::string(name));
    if (auto* p = param(name, ParameterType::Trigger, "setTrigger")) p->value = 1;
}

void Animator::resetTrigger(std::string_view name) {
    calls_.push_back("resetTrigger " + std::string(name));
    if (auto* p = param(name, ParameterType::Trigger, "resetTrigger")) p->value = 0;
}

bool Animator::isTriggerSet(std::string_view name) const {
    auto* p = param(name, ParameterType::Trigger, "isTriggerSet");
    return p && p->value != 0;
}

bool Animator::hasState(int layer, std::string_view name) const {
    if (layer < 0 || layer >= layerCount()) return false;
    for (auto& s : layers_[static_cast<size_t>(layer)].states)
        if (s.name == name) return true;
    return false;
}

void Animator::play(std::string_view state, int layer, float normalizedTime) {
    calls_.push_back("play " + std::string(state) + " " + std::to_string(layer) + " " + numberText(normalizedTime));
    for (int l = layer < 0 ? 0 : layer; l < layerCount(); ++l) {
        auto& L = layers_[static_cast<size_t>(l)];
        for (size_t i = 0; i < L.states.size(); ++i)
            if (L.states[i].name == state) {
                L.current = i;
                normalized_[static_cast<size_t>(l)] = normalizedTime;
                return;
            }
        if (layer >= 0) break;
    }
    Log::warning("Animator.play: no state '" + std::string(state) + "' on " + name());
}

std::string Animator::currentState(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    auto& L = layers_[static_cast<size_t>(layer)];
    return L.states.empty() ? std::string() : L.states[L.current].name;
}

float Animator::normalizedTime(int layer) const {
    return layer >= 0 && layer < layerCount() ? normalized_[static_cast<size_t>(layer)] : 0.f;
}

std::optional<Animator::ClipInfo> Animator::currentClip() const {
    if (layers_.empty() || layers_[0].states.empty()) return std::nullopt;
    auto& s = layers_[0].states[layers_[0].current];
    return ClipInfo{s.clip, s.wrapMode};
}

void Animator::setClipWrapMode(std::string_view clip, int wrapMode) {
    for (auto& layer : layers_)
        for (auto& s : layer.states)
            if (s.clip == clip) s.wrapMode = wrapMode;
}

bool Animator::fireEvent(std::string_view method, int arg) {
    GameObject* o = gameObject();
    if (!o) return false;
    bool any = false;
    std::vector<Ref<Component>> comps;
    for (Component* c : o->components()) comps.emplace_back(c);
    for (auto& r : comps)
        if (Component* c = r.get(); c && c->methods().find(method)) {
            any = true;
            c->callMethod(method, arg);
        }
    return any;
}

void Animator::addLayer(std::string layerName, std::vector<State> states) {
    layers_.push_back({std::move(layerName), std::move(states), 0});
    normalized_.push_back(0);
}

void Animator::addParameter(std::string paramName, ParameterType type, float defaultValue) {
    if (type == ParameterType::Trigger) defaultValue = 0;
    params_.push_back({std::move(paramName), type, defaultValue, defaultValue});
}

void Animator::applyFields(const nlohmann::json& f) {
    if (auto it = f.find("layers"); it != f.end()) {
        if (!it->is_array()) throw FormatError("field layers must be an array");
        for (auto& l : *it) {
            if (!l.is_object()) throw FormatError("an animator layer must be an object");
            std::string layerName;
            fields::read(l, "name", layerName);
            std::vector<State> states;
            if (auto s = l.find("states"); s != l.end()) {
                if (!s->is_array()) throw FormatError("field states must be an array");
                for (auto& st : *s) {
                    if (!st.is_object()) throw FormatError("an animator state must be an object");
                    State state;
                    fields::read(st, "name", state.name);
                    state.clip = state.name;
                    fields::read(st, "clip", state.clip);
                    fields::read(st, "wrapMode", state.wrapMode);
                    states.push_back(std::move(state));
                }
            }
            addLayer(std::move(layerName), std::move(states));
        }
    }
    if (auto it = f.find("parameters"); it != f.end()) {
        if (!it->is_array()) throw FormatError("field parameters must be an array");
        for (auto& p : *it) {
            if (!p.is_object()) throw FormatError("an animator parameter must be an object");
            std::string pname, type = "float";
            float value = 0;
            fields::read(p, "name", pname);
            fields::read(p, "type", type);
            fields::read(p, "value", value);
            ParameterType t = type == "int" ? ParameterType::Int
                              : type == "trigger" ? ParameterType::Trigger
                              : type == "float" ? ParameterType::Float
                                                : throw FormatError("animator parameter type must be int, float or trigger");
            addParameter(std::move(pname), t, t == ParameterType::Int ? static_cast<float>(static_cast<int>(value)) : value);
        }
    }
}

void Animator::rebind() {
    for (auto& p : params_) p.value = p.defaultValue;
    for (auto& l : layers_) l.current = 0;
    for (auto& n : normalized_) n = 0;
}

void Animator::onEnable() {
    if (everEnabled_) rebind();
    everEnabled_ = true;
    calls_.push_back("enable");
}

void Animator::onDisable() { calls_.push_back("disable"); }

}  // namespace engine
