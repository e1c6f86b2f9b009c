// lua::callback<R(A...)>(fn, receiver): a host callback that calls a script function, with the
// receiver table as its first argument when one is given. It goes inert when the VM closes
// (returns R{} without calling). A script error is logged (detail::FailureLog) and gives R{}. Host callbacks taken
// as arguments of bound functions (std::function parameters) are made this way, from a Lua
// function or from a delegate that a script made with a constructor registered by
// lua::delegate<Sig>(module, "Name") (class.h): Name.New(fn [, receiver]).
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/engine/log.h"
#include "platform/engine/type_name.h"
#include "platform/lua/invoke.h"
#include "platform/lua/ref.h"

namespace lua {

template <class Sig>
struct CallbackMaker;

namespace detail {

// A script handler's failures for the log: one line (with the traceback) when it starts failing,
// none while it goes on failing, and again after it has once succeeded. Copies share the state.
class FailureLog {
public:
    void succeeded() { *failing_ = false; }
    void failed(const std::exception& e) {
        if (!*failing_) engine::Log::error(std::string("script handler failed: ") + e.what());
        *failing_ = true;
    }

private:
    std::shared_ptr<bool> failing_ = std::make_shared<bool>(false);
};

}  // namespace detail

template <class R, class... A>
struct CallbackMaker<R(A...)> {
    // A failing call is logged and gives R{}: one bad handler must not stop the host's loop.
    static std::function<R(A...)> make(Function fn, Table receiver) {
        if (fn.empty()) return {};
        return [fn, receiver, log = detail::FailureLog()](A... a) mutable -> R {
            try {
                if (fn.valid()) {
                    if constexpr (std::is_void_v<R>) {
                        if (receiver.empty()) fn.template call<R>(a...);
                        else fn.template call<R>(receiver, a...);
                        log.succeeded();
                        return;
                    } else {
                        R r = receiver.empty() ? fn.template call<R>(a...) : fn.template call<R>(receiver, a...);
                        log.succeeded();
                        return r;
                    }
                }
            } catch (const std::exception& e) {
                log.failed(e);
            }
            if constexpr (!std::is_void_v<R>) return R{};
        };
    }
};

template <class Sig>
std::function<Sig> callback(Function fn, Table receiver = {}) {
    return CallbackMaker<Sig>::make(std::move(fn), std::move(receiver));
}

// A script-made host callback of one parameter list.
template <class Sig>
struct Delegate {
    std::function<Sig> fn;
};

template <class R, class... A>
struct Stack<std::function<R(A...)>> {
    static const ClassInfo* delegateClass(lua_State* L) { return registry(L).find<Delegate<R(A...)>>(); }
    static bool is(lua_State* L, int i) {
        if (lua_isnoneornil(L, i) || lua_type(L, i) == LUA_TFUNCTION) return true;
        const ClassInfo* d = delegateClass(L);
        return d && isBox(L, i, d);
    }
    static std::function<R(A...)> get(lua_State* L, int i) {
        const ClassInfo* d = delegateClass(L);
        if (d && lua_type(L, i) == LUA_TUSERDATA && isBox(L, i, d))
            return static_cast<Delegate<R(A...)>*>(checkBox(L, i, d, d->name.c_str()))->fn;
        if (!lua_isnoneornil(L, i) && lua_type(L, i) != LUA_TFUNCTION) detail::typeError(L, i, expected(d).c_str());
        return callback<R(A...)>(Stack<Function>::get(L, i));
    }
    // "function or System.Action_int (int) expected": the parameter list a wrong delegate missed.
    static std::string expected(const ClassInfo* d) {
        std::string list;
        [[maybe_unused]] auto add = [&list](const std::string& name) {
            if (!list.empty()) list += ", ";
            list += name;
        };
        (add(engine::typeName<std::remove_cvref_t<A>>()), ...);
        return "function or " + (d ? d->name : std::string("delegate")) + " (" + list + ")";
    }
    // A host function handed to a script becomes a bound closure.
    static void push(lua_State* L, std::function<R(A...)> f) {
        if (!f) {
            lua_pushnil(L);
            return;
        }
        detail::pushBound<std::function<R(A...)>, void>(L, std::move(f), "callback");
    }
};

}  // namespace lua
