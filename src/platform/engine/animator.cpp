/*
 * Runs a layered state machine with one clock per layer and records the calls made on it. update
 * steps the layers in turn: a transition that holds enters its state, the entry is announced, then
 * advance moves the clock, fires clip events and follows next at a clip's end. Handlers may
 * disable, destroy or re-enter the machine, so these steps check for that after each callback.
 * layers_ and clocks_ are parallel and grow together in addLayer. A settled machine puts its
 * update to sleep until a call wakes it.
 */
#include "platform/engine/animator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <initializer_list>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/number_text.h"
#include "platform/engine/time.h"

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

// A record line from its parts, in one allocation.
std::string line(std::initializer_list<std::string_view> parts) {
    size_t n = 0;
    for (std::string_view p : parts) n += p.size();
    std::string s;
    s.reserve(n);
    for (std::string_view p : parts) s.append(p);
    return s;
}
}  // namespace

// Finds a parameter for the typed setters and getters. The first entry with the name decides: if
// its type differs, the search ends with the same warning as for an unknown name. op serves only
// that message.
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
    // Casting const away is allowed here because this overload runs on a non-const Animator.
    return const_cast<Parameter*>(static_cast<const Animator*>(this)->param(name, type, op));
}

void Animator::setInteger(std::string_view name, int value) {
    // Recorded before the lookup, so a call that names no known parameter still appears in
    // calls().
    record(Op::SetInteger, name, value);
    // Ints share the float storage of all parameters, so they are exact up to 16777216; 16777217
    // reads back as 16777216.
    if (auto* p = param(name, ParameterType::Int, "setInteger")) p->value = static_cast<float>(value);
}

int Animator::getInteger(std::string_view name) const {
    auto* p = param(name, ParameterType::Int, "getInteger");
    return p ? static_cast<int>(p->value) : 0;
}

void Animator::setFloat(std::string_view name, float value) {
    record(Op::SetFloat, name, 0, value);
    if (auto* p = param(name, ParameterType::Float, "setFloat")) p->value = value;
}

float Animator::getFloat(std::string_view name) const {
    auto* p = param(name, ParameterType::Float, "getFloat");
    return p ? p->value : 0.f;
}

void Animator::setTrigger(std::string_view name) {
    record(Op::SetTrigger, name);
    // The trigger stays at 1 until a transition consumes it, resetTrigger clears it or rebind
    // restores the defaults.
    if (auto* p = param(name, ParameterType::Trigger, "setTrigger")) p->value = 1;
}

void Animator::resetTrigger(std::string_view name) {
    record(Op::ResetTrigger, name);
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

// Each change of the current state goes through here. fresh lets events at the starting time fire
// in the next step. The new entry number tells announce, and any step now in progress, that a
// state was entered, even when it is the same state again.
void Animator::enter(size_t layer, size_t state, double time) {
    layers_[layer].current = state;
    Clock& c = clocks_[layer];
    c.time = time;
    c.fresh = true;
    c.ended = false;
    ++c.entry;
}

void Animator::play(std::string_view state, int layer, float normalizedTime) {
    record(Op::Play, state, layer, normalizedTime);
    // A negative layer searches from layer 0 upwards and takes the first layer that has the state;
    // otherwise only the given layer is tried.
    for (int l = layer < 0 ? 0 : layer; l < layerCount(); ++l) {
        auto& L = layers_[static_cast<size_t>(l)];
        for (size_t i = 0; i < L.states.size(); ++i)
            if (L.states[i].name == state) {
                enter(static_cast<size_t>(l), i, normalizedTime);
                // Announced at once, so onStateEnter handlers run before play returns and already
                // see the new state.
                announce(static_cast<size_t>(l));
                return;
            }
        if (layer >= 0) break;
    }
    Log::warning("Animator.play: no state '" + std::string(state) + "' on " + name());
}

std::string Animator::currentState(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    auto& L = layers_[static_cast<size_t>(layer)];
    // A layer may have no states, and current is then no valid index.
    return L.states.empty() ? std::string() : L.states[L.current].name;
}

float Animator::normalizedTime(int layer) const {
    // A looping state's clock is not wrapped: 2.25 means a quarter of the way into the third
    // cycle.
    return layer >= 0 && layer < layerCount() ? static_cast<float>(clocks_[static_cast<size_t>(layer)].time) : 0.f;
}

std::optional<Animator::ClipInfo> Animator::currentClip() const {
    // Only layer 0 is asked; the clips of other layers are not reported.
    if (layers_.empty() || layers_[0].states.empty()) return std::nullopt;
    auto& s = layers_[0].states[layers_[0].current];
    return ClipInfo{s.clip, s.wrapMode};
}

void Animator::setClipWrapMode(std::string_view clip, int wrapMode) {
    // A finished clip switched to mode 2 starts moving again in advance, so a sleeping machine has
    // to be woken.
    wake();
    for (auto& layer : layers_)
        for (auto& s : layer.states)
            if (s.clip == clip) s.wrapMode = wrapMode;
}

// Calls the method on each living component of the object that has it, and returns whether there
// was one.
bool Animator::fireEvent(std::string_view method, int arg) {
    GameObject* o = gameObject();
    if (!o) return false;
    bool any = false;
    // A called method may change the object's components, so the loop runs over a copy made of
    // Refs and tests each one just before use.
    std::vector<Ref<Component>> comps;
    for (Component* c : o->components()) comps.emplace_back(c);
    for (auto& r : comps)
        if (Component* c = r.get(); c && c->methods().find(method)) {
            any = true;
            c->callMethod(method, arg);
        }
    return any;
}

// --- the timeline

const Animator::Parameter* Animator::find(std::string_view n) const {
    for (auto& p : params_)
        if (p.name == n) return &p;
    return nullptr;
}

// Tests a transition and, when it is a trigger, uses it up. Ask only when a true answer will be
// acted on, or the trigger is lost.
bool Animator::holds(const Transition& t) {
    if (!t.trigger.empty()) {
        auto* p = const_cast<Parameter*>(find(t.trigger));
        if (!p || p->type != ParameterType::Trigger || p->value == 0) return false;
        p->value = 0;  // consumed by the transition it starts
        return true;
    }
    if (!t.parameter.empty()) {
        // The comparison is exact, also for float parameters: a value of 0.5 meets equals 0.5, but
        // 0.5001 does not.
        auto* p = find(t.parameter);
        return p && p->type != ParameterType::Trigger && p->value == t.equals;
    }
    return false;
}

// Takes at most one transition for the layer. Those of anyState come first, then those of the
// current state, each in list order. The entered state is announced later, by update.
bool Animator::takeTransition(size_t l) {
    Layer& L = layers_[l];
    auto go = [&](const Transition& t) {
        for (size_t i = 0; i < L.states.size(); ++i)
            if (L.states[i].name == t.to) {
                enter(l, i, 0);
                return;
            }
    };
    // The name is compared before holds is asked, so that a transition to the state already
    // playing does not consume its trigger.
    for (auto& t : L.anyState)
        if (t.to != L.states[L.current].name && holds(t)) return go(t), true;
    for (auto& t : L.states[L.current].transitions)
        if (holds(t)) return go(t), true;
    return false;
}

// Fires the events with lo < time <= hi, and those at lo too when inclusive. For 0.2 to 0.5, an
// event at 0.5 fires now and not again in the next step, which starts at 0.5. Events fire in list
// order, not sorted by time. False tells the caller to leave the layer alone.
bool Animator::fireBetween(size_t l, const std::vector<ClipEvent>& events, double lo, double hi, bool inclusive) {
    Ref<Component> self(this);
    unsigned entry = clocks_[l].entry;
    for (const ClipEvent& e : events) {
        if (e.time > hi || e.time < lo || (e.time == lo && !inclusive)) continue;
        fireEvent(e.function, e.intParameter);
        // A handler may have destroyed or disabled the animator or entered a state, and the
        // remaining events then belong to a clip no longer playing. self is tested first because
        // the other tests use members.
        if (!self || !isActiveAndEnabled() || l >= clocks_.size() || clocks_[l].entry != entry) return false;
    }
    return true;
}

// Moves one layer's clock by dt, firing the events it passes and handling the clip's end. It
// returns false when a handler cut the step short.
bool Animator::advance(size_t l, float dt) {
    Layer& L = layers_[l];
    const State& s = L.states[L.current];
    Clock& c = clocks_[l];
    if (c.ended && s.wrapMode != 2) {  // a finished once clip stays where it ended
        c.fresh = false;
        return true;
    }
    double rate = s.speed;
    if (!s.speedParameter.empty())
        if (auto* p = find(s.speedParameter); p && p->type == ParameterType::Float) rate *= p->value;
    // Turns speed into cycles per second; a negative speed counts as 0. A clip of length 2 at
    // speed 1 moves by 0.25 when dt is 0.5. addLayer guarantees that length is above 0.
    rate = std::max(0.0, rate) / s.length;
    double before = c.time, after = before + dt * rate;
    // Only the first step after an entry includes its starting time; later steps start where the
    // one before ended, and that point has been covered.
    bool inclusive = c.fresh;
    c.fresh = false;
    // The state may change under its events: keep what this step needs. Without events nothing
    // runs before the clip's end, so the state is read there.
    const bool hasEvents = !s.events.empty();
    std::vector<ClipEvent> events;
    std::string stateName, next;
    if (hasEvents) {
        events = s.events;
        stateName = s.name;
        next = s.next;
    }
    int wrapMode = s.wrapMode;
    // Kept to notice, after onClipEnd, whether a handler entered a state.
    unsigned entry = c.entry;
    if (wrapMode == 2) {
        c.time = after;
        if (!hasEvents) return true;
        // After a very long frame only the last kMaxWrapsPerFrame cycles fire their events, which
        // bounds the loop below. The clock itself still moves the full way.
        double lo = std::max(before, after - kMaxWrapsPerFrame);
        // Splits the step into one window per cycle. From 0.8 to 2.3, within the cap, the windows
        // are 0.8 to 1, 0 to 1 and 0 to 0.3; the last two include their start.
        for (double cycle = std::floor(lo); cycle <= std::floor(after); ++cycle) {
            double from = std::max(0.0, lo - cycle), to = std::min(1.0, after - cycle);
            // Time 0 of a cycle belongs to the frame that wrapped into it.
            bool withStart = (inclusive && cycle == std::floor(lo)) || cycle > lo;
            if (!fireBetween(l, events, from, to, withStart)) return false;
        }
        return true;
    }
    if (c.ended) return true;
    // The clock stops at 1. A state played from 1.5 is therefore treated as starting and ending at
    // 1, and only events at 1 fire.
    c.time = std::min(1.0, after);
    if (hasEvents && !fireBetween(l, events, std::min(before, 1.0), c.time, inclusive)) return false;
    if (c.time < 1) return true;
    // Set before the handlers run, so that the end is raised once per entry.
    c.ended = true;
    if (!hasEvents) {
        stateName = s.name;
        next = s.next;
    }
    Ref<Component> self(this);
    onClipEnd.raise(static_cast<int>(l), stateName);
    // A state entered by a handler wins over next, since the entry number then differs.
    if (!self || !isActiveAndEnabled() || l >= clocks_.size() || clocks_[l].entry != entry) return false;
    // The following state starts at 0; time by which the step overshot the clip's end is dropped.
    if (!next.empty())
        for (size_t i = 0; i < layers_[l].states.size(); ++i)
            if (layers_[l].states[i].name == next) {
                enter(l, i, 0);
                break;
            }
    return true;
}

// Raises onStateEnter once for each entry by comparing the entry number with the last one
// announced. False means the machine was destroyed, disabled or lost this layer, so the caller
// must stop.
bool Animator::announce(size_t l) {
    if (l >= clocks_.size() || l >= layers_.size() || layers_[l].states.empty()) return true;
    Clock& c = clocks_[l];
    if (c.announced == c.entry) return true;
    // Marked before the raise: a handler that calls play gets its own announcement, and this one
    // is not repeated.
    c.announced = c.entry;
    Ref<Component> self(this);
    // Copied, because a handler may change layers_ while the name is in use.
    std::string state = layers_[l].states[layers_[l].current].name;
    onStateEnter.raise(static_cast<int>(l), state);
    return self && isActiveAndEnabled() && l < clocks_.size();
}

// True when each layer that has states has finished a clip that does not loop and has announced
// its entry. One looping layer is enough to keep the machine awake.
bool Animator::settled() const {
    for (size_t l = 0; l < layers_.size(); ++l) {
        const Layer& L = layers_[l];
        if (L.states.empty()) continue;
        const Clock& c = clocks_[l];
        if (!c.ended || c.fresh || c.announced != c.entry || L.states[L.current].wrapMode == 2) return false;
    }
    return true;
}

void Animator::update() {
    float dt = Time::deltaTime();
    // If version_ has changed by the end of the loop, the machine stays awake even though it looks
    // settled.
    const uint32_t version = version_;
    bool moved = false;
    // A component destroyed by a handler stays in memory to the end of the frame and reads dead.
    for (size_t l = 0; l < layers_.size(); ++l) {
        if (layers_[l].states.empty()) continue;
        moved |= takeTransition(l);
        if (!announce(l)) return;
        // The result is not needed: when only the state changed, the remaining layers should still
        // run, and the cases that must stop are tested on the next line.
        advance(l, dt);
        if (!isActiveAndEnabled() || l >= clocks_.size()) return;
        // Covers a state reached through next, so its entry is announced in the same frame. Its
        // clock starts moving in the next update.
        if (!announce(l)) return;
    }
    // No transition held, so none holds next frame either unless a call changes the parameters
    // or the state; a finished once clip does not move. Sleep until such a call.
    if (!moved && version == version_ && settled()) setUpdateAsleep(true);
}

// --- building

void Animator::addLayer(std::string layerName, std::vector<State> states, std::vector<Transition> anyState) {
    wake();
    // advance divides by length, so zero, negative, NaN and infinite lengths become 1.
    for (auto& s : states)
        if (!(s.length > 0) || !std::isfinite(s.length)) s.length = 1;
    layers_.push_back({std::move(layerName), std::move(states), 0, std::move(anyState)});
    clocks_.push_back({});
}

void Animator::addParameter(std::string paramName, ParameterType type, float defaultValue) {
    wake();
    if (type == ParameterType::Trigger) defaultValue = 0;
    // The default is stored twice, as the live value and as the value rebind returns to.
    params_.push_back({std::move(paramName), type, defaultValue, defaultValue});
}

namespace {

using nlohmann::json;

// An absent key gives a shared null value, so callers handle absent and null alike. It is static
// because the function returns a reference.
const json& member(const json& o, const char* key, const char* what) {
    static const json none;
    if (!o.is_object()) throw FormatError(std::string(what) + " must be an object");
    auto it = o.find(key);
    return it == o.end() ? none : *it;
}

// Nested values are read strictly: a bad one rejects the whole field it sits in.
template <class T>
void strict(const json& o, const char* key, T& out, const char* what) {
    // An absent or null member leaves out untouched, so whatever the caller put there serves as
    // the default.
    const json& v = member(o, key, what);
    if (v.is_null()) return;
    if constexpr (std::is_same_v<T, float>) out = fields::toFloat(v, key);
    else if constexpr (std::is_same_v<T, int>) out = fields::toInt(v, key);
    else {
        if (!v.is_string()) throw FormatError(std::string("field ") + key + " must be a string");
        out = v.get<std::string>();
    }
}

std::vector<Animator::Transition> transitions(const json& v) {
    std::vector<Animator::Transition> out;
    if (v.is_null()) return out;
    if (!v.is_array()) throw FormatError("animator transitions must be an array");
    for (auto& t : v) {
        Animator::Transition tr;
        strict(t, "to", tr.to, "an animator transition");
        strict(t, "trigger", tr.trigger, "an animator transition");
        strict(t, "parameter", tr.parameter, "an animator transition");
        strict(t, "equals", tr.equals, "an animator transition");
        if (tr.to.empty()) throw FormatError("an animator transition needs \"to\"");
        // Both sides are equal when both names are given or neither is; exactly one is required.
        if (tr.trigger.empty() == tr.parameter.empty())
            throw FormatError("an animator transition needs one of \"trigger\" and \"parameter\"");
        out.push_back(std::move(tr));
    }
    return out;
}

// Writes the form that transitions reads back: either the trigger, or the parameter together with
// equals.
json write(const std::vector<Animator::Transition>& ts) {
    json a = json::array();
    for (auto& t : ts) {
        json j{{"to", t.to}};
        if (!t.trigger.empty()) j["trigger"] = t.trigger;
        else j["parameter"] = t.parameter, j["equals"] = t.equals;
        a.push_back(std::move(j));
    }
    return a;
}

}  // namespace

// Checks the names used in layers_ and throws FormatError at the first that leads nowhere. State
// names are looked up within their own layer, parameter names in params_, which must therefore be
// filled beforehand.
void Animator::checkNames() const {
    auto stateIn = [](const Layer& L, const std::string& n) {
        for (auto& s : L.states)
            if (s.name == n) return true;
        return false;
    };
    for (auto& L : layers_) {
        auto check = [&](const Transition& t) {
            if (!stateIn(L, t.to)) throw FormatError("animator transition to no state '" + t.to + "'");
            const std::string& p = t.trigger.empty() ? t.parameter : t.trigger;
            const Parameter* par = find(p);
            // The kind must match as well: "trigger" has to name a trigger, and "parameter" must
            // not.
            if (!par || (par->type == ParameterType::Trigger) != !t.trigger.empty())
                throw FormatError("animator transition on no such parameter '" + p + "'");
        };
        for (auto& t : L.anyState) check(t);
        for (auto& s : L.states) {
            for (auto& t : s.transitions) check(t);
            if (!s.next.empty() && !stateIn(L, s.next))
                throw FormatError("animator state next names no state '" + s.next + "'");
            if (!s.speedParameter.empty()) {
                const Parameter* par = find(s.speedParameter);
                if (!par || par->type != ParameterType::Float)
                    throw FormatError("animator speedParameter names no float parameter '" + s.speedParameter + "'");
            }
        }
    }
}

void Animator::applyFields(const json& f) {
    wake();
    // Parameters first: the layers' checks name them.
    if (const json* v = fields::find(f, "parameters")) try {
            if (!v->is_array()) throw FormatError("field parameters must be an array");
            // Read into a local list first, so that one bad entry rejects the field and leaves
            // params_ as it was.
            std::vector<Parameter> read;
            for (auto& p : *v) {
                std::string pname, type = "float";
                float value = 0;
                strict(p, "name", pname, "an animator parameter");
                strict(p, "type", type, "an animator parameter");
                strict(p, "value", value, "an animator parameter");
                ParameterType t = type == "int"       ? ParameterType::Int
                                  : type == "trigger" ? ParameterType::Trigger
                                  : type == "float"
                                      ? ParameterType::Float
                                      : throw FormatError("animator parameter type must be int, float or trigger");
                // The fraction is cut off, so 2.7 becomes 2 and equality tests see the same number
                // that getInteger returns.
                if (t == ParameterType::Int) value = static_cast<float>(static_cast<int>(value));
                if (t == ParameterType::Trigger) value = 0;
                read.push_back({std::move(pname), t, value, value});
            }
            // Added to the existing parameters, not replacing them. They stay even when the layers
            // field is rejected below.
            for (auto& p : read) params_.push_back(std::move(p));
        } catch (const FormatError& e) {
            fields::reject("parameters", e.what());
        }
    if (const json* v = fields::find(f, "layers")) try {
            if (!v->is_array()) throw FormatError("field layers must be an array");
            std::vector<Layer> read;
            for (auto& l : *v) {
                Layer layer;
                strict(l, "name", layer.name, "an animator layer");
                layer.anyState = transitions(member(l, "anyState", "an animator layer"));
                const json& states = member(l, "states", "an animator layer");
                if (!states.is_null() && !states.is_array()) throw FormatError("field states must be an array");
                if (states.is_array())
                    for (auto& st : states) {
                        State s;
                        strict(st, "name", s.name, "an animator state");
                        // The clip defaults to the state's name, so the name has to be read before
                        // this line.
                        s.clip = s.name;
                        strict(st, "clip", s.clip, "an animator state");
                        strict(st, "wrapMode", s.wrapMode, "an animator state");
                        strict(st, "length", s.length, "an animator state");
                        strict(st, "speed", s.speed, "an animator state");
                        strict(st, "speedParameter", s.speedParameter, "an animator state");
                        strict(st, "next", s.next, "an animator state");
                        // addLayer would turn such a length into 1; data read from fields is
                        // refused instead.
                        if (!(s.length > 0)) throw FormatError("animator state length must be above 0");
                        s.transitions = transitions(member(st, "transitions", "an animator state"));
                        const json& events = member(st, "events", "an animator state");
                        if (!events.is_null() && !events.is_array())
                            throw FormatError("animator events must be an array");
                        if (events.is_array())
                            for (auto& e : events) {
                                ClipEvent ev;
                                strict(e, "time", ev.time, "an animator event");
                                strict(e, "function", ev.function, "an animator event");
                                strict(e, "int", ev.intParameter, "an animator event");
                                // Event times are fractions of a cycle. The windows advance passes
                                // to fireBetween stay within 0 to 1, so an event outside would
                                // never fire.
                                if (ev.time < 0 || ev.time > 1)
                                    throw FormatError("animator event time must be in [0, 1]");
                                if (ev.function.empty()) throw FormatError("an animator event needs \"function\"");
                                s.events.push_back(std::move(ev));
                            }
                        layer.states.push_back(std::move(s));
                    }
                read.push_back(std::move(layer));
            }
            // checkNames looks at layers_, so the new layers are put there for the check and the
            // old ones restored whether it passes or not. The new layers are thus checked by
            // themselves.
            auto saved = std::move(layers_);
            layers_ = std::move(read);
            try {
                checkNames();
            } catch (...) {
                layers_ = std::move(saved);
                throw;
            }
            auto built = std::move(layers_);
            layers_ = std::move(saved);
            // Added through addLayer so that each layer gets its clock.
            for (auto& L : built) addLayer(std::move(L.name), std::move(L.states), std::move(L.anyState));
        } catch (const FormatError& e) {
            fields::reject("layers", e.what());
        }
}

// Writes the settings in the form applyFields reads, leaving out optional members that are empty.
// Parameters are saved with their defaults, not their live values, and the current states and
// clocks are not saved.
json Animator::writeFields(const GameObject*) const {
    json layers = json::array();
    for (auto& L : layers_) {
        json states = json::array();
        for (auto& s : L.states) {
            json st{
                {"name", s.name}, {"clip", s.clip}, {"wrapMode", s.wrapMode}, {"length", s.length}, {"speed", s.speed}};
            if (!s.speedParameter.empty()) st["speedParameter"] = s.speedParameter;
            if (!s.next.empty()) st["next"] = s.next;
            if (!s.transitions.empty()) st["transitions"] = write(s.transitions);
            if (!s.events.empty()) {
                json ev = json::array();
                for (auto& e : s.events)
                    ev.push_back({{"time", e.time}, {"function", e.function}, {"int", e.intParameter}});
                st["events"] = std::move(ev);
            }
            states.push_back(std::move(st));
        }
        json layer{{"name", L.name}, {"states", std::move(states)}};
        if (!L.anyState.empty()) layer["anyState"] = write(L.anyState);
        layers.push_back(std::move(layer));
    }
    json params = json::array();
    for (auto& p : params_) {
        json j{{"name", p.name}, {"type", typeText(p.type)}};
        if (p.type != ParameterType::Trigger) j["value"] = p.defaultValue;
        params.push_back(std::move(j));
    }
    return {{"layers", std::move(layers)}, {"parameters", std::move(params)}};
}

// Returns to the start: parameters at their defaults, each layer in its first state at time 0.
// Marking the entries as announced keeps onStateEnter from being raised for them.
void Animator::rebind() {
    for (auto& p : params_) p.value = p.defaultValue;
    for (size_t l = 0; l < layers_.size(); ++l) {
        enter(l, 0, 0);
        clocks_[l].announced = clocks_[l].entry;
    }
}

void Animator::onEnable() {
    // The first enable keeps parameters and states set up before it; each later one starts over.
    if (everEnabled_) rebind();
    everEnabled_ = true;
    record(Op::Enable);
}

void Animator::onDisable() { record(Op::Disable); }

// --- the record

void Animator::record(Op op, std::string_view name, int number, float value) {
    // Stores a call as small numbers: the name becomes an index into names_, the whole call an
    // index into distinct_, and pending_ receives only the latter. A call repeated each frame then
    // adds one integer. An index equal to the vector's size means not found yet.
    auto index = static_cast<uint32_t>(names_.size());
    // A machine uses a handful of names: scanning them is cheaper than hashing the name.
    constexpr size_t kScanned = 16;
    if (names_.size() <= kScanned) {
        for (uint32_t i = 0; i < names_.size(); ++i)
            if (names_[i] == name) {
                index = i;
                break;
            }
    } else if (auto it = nameIndex_.find(name); it != nameIndex_.end()) {
        index = it->second;
    }
    if (index == names_.size()) {
        // The map is filled from the first name on, so it is complete when the search switches to
        // it at 17 names.
        nameIndex_.emplace(std::string(name), index);
        names_.emplace_back(name);
    }
    const Call call{op, index, number, value};
    auto entry = static_cast<uint32_t>(distinct_.size());
    if (distinct_.size() <= kScanned) {
        for (uint32_t i = 0; i < distinct_.size(); ++i)
            if (distinct_[i] == call) {
                entry = i;
                break;
            }
        // callIndex_ is filled late, unlike nameIndex_. When the 17th distinct call arrives, the
        // 16 earlier ones are entered here and the new one below; from then on the map alone is
        // searched, so it must hold them all.
        if (entry == distinct_.size() && distinct_.size() == kScanned)  // hashed from here on
            for (uint32_t i = 0; i < distinct_.size(); ++i) callIndex_.emplace(distinct_[i], i);
    } else if (auto it = callIndex_.find(call); it != callIndex_.end()) {
        entry = it->second;
    }
    if (entry == distinct_.size()) {
        distinct_.push_back(call);
        if (distinct_.size() > kScanned) callIndex_.emplace(call, entry);
    }
    pending_.push_back(entry);
    // Each recorded call wakes the machine, so the setters and play need no wake of their own.
    wake();
}

// Calls are the same when they write the same line: floats by their bits, so that -0 and 0 or
// two NaNs keep the text they had.
bool Animator::Call::operator==(const Call& o) const {
    return op == o.op && name == o.name && number == o.number &&
           std::bit_cast<uint32_t>(value) == std::bit_cast<uint32_t>(o.value);
}

size_t Animator::CallHash::operator()(const Call& c) const {
    // Uses the same fields as operator==, with the float by its bits, so equal calls get equal
    // hashes. The shift leaves the low byte free for op.
    uint64_t h = (static_cast<uint64_t>(c.name) << 8 | static_cast<uint8_t>(c.op)) * 0x9E3779B97F4A7C15ull;
    h ^= (static_cast<uint64_t>(static_cast<uint32_t>(c.number)) << 32 | std::bit_cast<uint32_t>(c.value)) +
         0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    return static_cast<size_t>(h);
}

// Text is made only on request: pending calls are turned into lines, appended to calls_ and
// dropped from pending_, so each is formatted once. The returned reference shows later changes to
// the list.
const std::vector<std::string>& Animator::calls() const {
    for (uint32_t n : pending_) {
        const Call& c = distinct_[n];
        const std::string& name = names_[c.name];
        // play puts two numbers on one line, so each gets its own buffer.
        char a[32], b[32];
        switch (c.op) {
            case Op::SetInteger: calls_.push_back(line({"setInteger ", name, " ", numberText(a, c.number)})); break;
            case Op::SetFloat: calls_.push_back(line({"setFloat ", name, " ", numberText(a, c.value)})); break;
            case Op::SetTrigger: calls_.push_back(line({"setTrigger ", name})); break;
            case Op::ResetTrigger: calls_.push_back(line({"resetTrigger ", name})); break;
            case Op::Play:
                calls_.push_back(line({"play ", name, " ", numberText(a, c.number), " ", numberText(b, c.value)}));
                break;
            case Op::Enable: calls_.push_back("enable"); break;
            case Op::Disable: calls_.push_back("disable"); break;
        }
    }
    pending_.clear();
    return calls_;
}

void Animator::clearCalls() {
    // Drops the calls not yet turned into text as well as the finished lines. names_ and distinct_
    // stay, so their indexes remain valid for later calls.
    pending_.clear();
    calls_.clear();
}

}  // namespace engine
