// LogicEvent: the host event hub towards the scripts. A named event is bound to a listener and
// the name of one of its non-public operations, resolved once at subscription; delivery is
// synchronous on the caller's thread, no queue, no lock (main thread only). Errors of a listener
// propagate to whoever fired.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "foundation/params.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/value.h"

class LogicEventTarget;

enum class MethodAccess { Private, Protected, Public };

// One named operation of a listener class.
struct LogicMethod {
    std::string name;
    MethodAccess access = MethodAccess::Private;
    bool takesParams = false;  // exactly one parameter, a Params
    std::function<void(LogicEventTarget&, const engine::ValueList&)> invoke;
};

// The named operations of one listener class (what reflection would list); `base` is the table
// of the class it derives from, or null.
struct LogicMethodTable {
    const LogicMethodTable* base = nullptr;
    std::vector<LogicMethod> methods;
};

// A listener of LogicEvent. Leaving it removes its subscriptions, so no handle outlives it.
class LogicEventTarget {
public:
    virtual ~LogicEventTarget();
    virtual const LogicMethodTable& logicMethods() const = 0;
    // Text form in log lines: the class's full name unless a class says otherwise.
    virtual std::string logicEventText() const;
};

namespace logic_event_detail {

template <class A>
A argument(const engine::Value& v) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, engine::Value>) {
        return v;
    } else if constexpr (std::is_same_v<D, engine::ValueList>) {
        if (v.isNil()) return {};
        if (auto l = v.list()) return *l;
        throw engine::InvalidCastError("Object of type '" + v.kindName() + "' cannot be converted to an array.");
    } else if constexpr (std::is_same_v<D, Params>) {
        throw engine::InvalidCastError("Object of type '" + v.kindName() + "' cannot be converted to Params.");
    } else if constexpr (requires { typename D::element_type; }) {
        using E = typename D::element_type;
        if (v.isNil()) return nullptr;
        if (auto p = v.template object<E>()) return p;
        throw engine::InvalidCastError("Object of type '" + v.kindName() + "' cannot be converted.");
    } else {
        return v.template as<D>();
    }
}

template <class M>
struct Traits;
template <class T, class R, class... A>
struct Traits<R (T::*)(A...)> {
    using Class = T;
    static constexpr size_t count = sizeof...(A);
    static constexpr bool takesParams = count == 1 && (std::is_same_v<std::remove_cvref_t<A>, Params> && ...);

    static void invoke(T& obj, R (T::*m)(A...), const engine::ValueList& args) {
        if constexpr (takesParams) {
            // The whole argument list travels as one pack.
            Params p(static_cast<int>(args.size()));
            p.list = args;
            (obj.*m)(p);
        } else {
            if (args.size() != count) throw engine::ArgumentError("Parameter count mismatch.");
            [&]<size_t... I>(std::index_sequence<I...>) { (obj.*m)(argument<A>(args[I])...); }
            (std::index_sequence_for<A...>{});
        }
    }
};

}  // namespace logic_event_detail

// The table entry of member operation M (written inside the class, where private members can be
// named): logicMethod<&LuaBridge::on_LuaEvent>("on_LuaEvent", MethodAccess::Private).
template <auto M>
LogicMethod logicMethod(std::string name, MethodAccess access) {
    using Tr = logic_event_detail::Traits<decltype(M)>;
    using T = typename Tr::Class;
    LogicMethod m;
    m.name = std::move(name);
    m.access = access;
    m.takesParams = Tr::takesParams;
    m.invoke = [](LogicEventTarget& target, const engine::ValueList& args) {
        auto* obj = dynamic_cast<T*>(&target);
        if (!obj) throw engine::InvalidCastError("Object does not match target type.");
        Tr::invoke(*obj, M, args);
    };
    return m;
}

class EventMethod {
public:
    // Resolves `methodName` among the non-public operations of the target's class (its own
    // private and protected ones, the protected ones it inherits); logs when there is none.
    EventMethod(LogicEventTarget* target, const std::string& methodName);
    void call(const engine::ValueList& args) const;

    const LogicMethod* method = nullptr;
    LogicEventTarget* target = nullptr;
};

class LogicEvent {
public:
    static int add(const std::string& evtName, LogicEventTarget* target, const std::string& method);
    static void remove(int evt);
    static void remove(LogicEventTarget* target);
    static void fire(const std::string& evtName, const engine::ValueList& args = {});
    // Fires "on_LuaEvent" with evtName followed by args.
    static void fire2Lua(const std::string& evtName, const engine::ValueList& args = {});

private:
    // Never destroyed, so a listener that ends during process exit still finds it.
    struct State {
        int evtHandleSeed = 1;
        std::unordered_map<std::string, std::vector<int>> evtNameMap;
        std::map<int, std::shared_ptr<EventMethod>> evtMap;
        std::map<LogicEventTarget*, std::vector<int>> evtObjMap;
    };
    static State& state();
};
