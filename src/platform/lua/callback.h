// lua::callback<R(A...)>(fn, receiver): a host callback that calls a script function, with the
// receiver table as its first argument when one is given. It goes inert when the VM closes
// (returns R{} without calling). A script error comes out as ScriptError. Host callbacks taken
// as arguments of bound functions (std::function parameters) are made this way, from a Lua
// function or from a delegate that a script made with a constructor registered by
// lua::delegate<Sig>(module, "Name") (class.h): Name.New(fn [, receiver]).
#pragma once

#include <functional>
#include <type_traits>

#include "platform/lua/invoke.h"
#include "platform/lua/ref.h"

namespace lua {

template <class Sig>
struct CallbackMaker;

template <class R, class... A>
struct CallbackMaker<R(A...)> {
    static std::function<R(A...)> make(Function fn, Table receiver) {
        if (fn.empty()) return {};
        return [fn, receiver](A... a) mutable -> R {
            if (!fn.valid()) {
                if constexpr (std::is_void_v<R>) return;
                else return R{};
            }
            if (receiver.empty()) return fn.template call<R>(a...);
            return fn.template call<R>(receiver, a...);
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
        if (const ClassInfo* d = delegateClass(L); d && lua_type(L, i) == LUA_TUSERDATA && isBox(L, i, d))
            return static_cast<Delegate<R(A...)>*>(checkBox(L, i, d, d->name.c_str()))->fn;
        return callback<R(A...)>(Stack<Function>::get(L, i));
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
