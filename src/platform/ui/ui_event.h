// engine::ui::UIEvent<Args...>: the serialisable event of interface controls (click, value
// changed, ...). Two kinds of listeners:
//   persistent  read from a template: an object path from the template's root, a registered
//               component type and a method from that type's table of callable methods
//               (UIMethods); they receive the event's argument as a Value (nil for events
//               without one, or for arguments a Value cannot hold) unless the call stores its own
//               "argument"
//   runtime     added by code
// invoke runs the persistent listeners, then the runtime ones, each in the order added, over a
// snapshot (a listener may add or remove listeners). removeAllListeners removes the runtime ones
// only. Errors raised by listeners propagate to the caller. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/serialized_fields.h"
#include "platform/runtime/event.h"
#include "platform/runtime/value.h"

namespace engine::ui {

// The callable methods of registered component types, by type name and method name.
// Thread-safe.
class UIMethods {
public:
    using Method = std::function<void(Component&, const Value&)>;
    // A second registration of a name replaces the first.
    static void add(const std::string& type, const std::string& method, Method fn);
    // Null when the type has no such method.
    static const Method* find(const std::string& type, const std::string& method);
};

struct PersistentCall {
    Ref<Component> target;
    const UIMethods::Method* method = nullptr;
    bool hasArgument = false;
    Value argument;
};

// Reads {"target": "path/below/root", "type": "Module.Type", "method": "name", "argument": v}
// entries ("target" "" or absent: the root itself). Entries that name no object, an unregistered
// type, a type the object lacks or a method not in the type's table are logged and skipped.
std::vector<PersistentCall> readPersistentCalls(const nlohmann::json& calls, GameObject* root,
                                                const std::string& owner);
void invokePersistent(const std::vector<PersistentCall>& calls, const Value& arg);

template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    HandlerId addListener(Listener fn) {
        HandlerId id = HandlerId::token();
        runtime_.push_back({id, std::move(fn)});
        return id;
    }
    bool removeListener(const HandlerId& id) {
        for (auto it = runtime_.begin(); it != runtime_.end(); ++it)
            if (it->id == id) {
                runtime_.erase(it);
                return true;
            }
        return false;
    }
    void removeAllListeners() { runtime_.clear(); }
    size_t runtimeCount() const { return runtime_.size(); }
    size_t persistentCount() const { return persistent_.size(); }

    void setPersistent(std::vector<PersistentCall> calls) { persistent_ = std::move(calls); }
    void readPersistent(const nlohmann::json& calls, GameObject* root, const std::string& owner) {
        persistent_ = readPersistentCalls(calls, root, owner);
        source_ = calls;
    }
    // The listeners as read, for writing a template back (an empty array when none was read).
    const nlohmann::json& persistentSource() const { return source_; }
    // The field form of the persistent listeners, both ways.
    void persistentField(FieldIO& io, const char* key, const std::string& owner) {
        io.custom(
            key, [&](const nlohmann::json& v) { readPersistent(v, io.root(), owner); }, [&] { return source_; });
    }

    void invoke(Args... args) {
        if (!persistent_.empty()) {
            auto calls = persistent_;
            invokePersistent(calls, toValue(args...));
        }
        auto snapshot = runtime_;
        for (auto& r : snapshot) r.fn(args...);
    }

private:
    struct Runtime {
        HandlerId id;
        Listener fn;
    };
    static Value toValue() { return {}; }
    template <class A, class... Rest>
    static Value toValue(const A& a, const Rest&...) {
        if constexpr (std::is_constructible_v<Value, const A&>) return Value(a);
        else return {};
    }

    std::vector<PersistentCall> persistent_;
    nlohmann::json source_ = nlohmann::json::array();
    std::vector<Runtime> runtime_;
};

}  // namespace engine::ui
