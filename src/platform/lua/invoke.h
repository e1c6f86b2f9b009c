// Bound C++ callables as Lua C closures. A bound function checks its arguments (TypeError
// becomes "bad argument #n to 'name' (...)"), catches std::exception (only that: Lua's own
// unwinding passes through) and raises it as a Lua error with its text (guard.h).
#pragma once

#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include <lua.hpp>

#include "platform/lua/guard.h"
#include "platform/lua/stack.h"

namespace lua::detail {

// ---- signatures

template <class F>
struct Sig : Sig<decltype(&F::operator())> {};  // lambdas and functors

template <class R, class... A>
struct Sig<R (*)(A...)> {
    using Ret = R;
    using Args = std::tuple<A...>;
    using Class = void;
};
template <class R, class... A>
struct Sig<R (*)(A...) noexcept> : Sig<R (*)(A...)> {};
template <class R, class C, class... A>
struct Sig<R (C::*)(A...)> {
    using Ret = R;
    using Args = std::tuple<A...>;
    using Class = C;
};
template <class R, class C, class... A>
struct Sig<R (C::*)(A...) const> : Sig<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct Sig<R (C::*)(A...) noexcept> : Sig<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct Sig<R (C::*)(A...) const noexcept> : Sig<R (C::*)(A...)> {};
// A lambda's operator(): its class is the closure, not a receiver.
template <class F>
requires requires { &F::operator(); }
struct Sig<F> {
    using Inner = Sig<decltype(&F::operator())>;
    using Ret = typename Inner::Ret;
    using Args = typename Inner::Args;
    using Class = void;
};

template <class F>
constexpr bool isMemberFn = std::is_member_function_pointer_v<F>;

// ---- arguments

// A reference parameter of a registered class points into the box; others are converted.
template <class D>
constexpr bool byReference() {
    return std::is_class_v<D> && !Wrapper<D>::value && !Builtin<D>::value;
}

[[noreturn]] void argError(lua_State* L, int idx, const char* fn, const std::exception& e);

template <class A>
struct Arg {
    using D = std::remove_cvref_t<A>;
    static constexpr bool ref = std::is_reference_v<A> && byReference<D>();

    static decltype(auto) get(lua_State* L, int i, const char* fn) {
        try {
            if constexpr (ref) {
                D* p = getPointer<D>(L, i);
                if (!p) typeError(L, i, classOf<D>(L).name.c_str());
                return static_cast<D&>(*p);
            } else {
                return Stack<D>::get(L, i);
            }
        } catch (const TypeError& e) {
            argError(L, i, fn, e);
        }
    }
    static bool is(lua_State* L, int i) {
        if constexpr (ref) return !lua_isnil(L, i) && Stack<D*>::is(L, i);
        else return Stack<D>::is(L, i);
    }
};

template <class R>
void pushResult(lua_State* L, R&& r) {
    using D = std::remove_cvref_t<R>;
    if constexpr (std::is_lvalue_reference_v<R> && EngineOwned<D>) Stack<D*>::push(L, &r);
    else lua::push(L, std::forward<R>(r));
}

// ---- calling

template <class R, class... A, std::size_t... I, class F>
int callWith(lua_State* L, int first, const char* name, F&& f, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
        f(Arg<A>::get(L, first + static_cast<int>(I), name)...);
        return 0;
    } else {
        pushResult<R>(L, f(Arg<A>::get(L, first + static_cast<int>(I), name)...));
        return 1;
    }
}

template <class Self>
Self& self(lua_State* L, const char* name) {
    try {
        Self* p = getPointer<Self>(L, 1);
        if (!p) typeError(L, 1, classOf<Self>(L).name.c_str());
        return *p;
    } catch (const TypeError& e) {
        argError(L, 1, name, e);
    }
}

// The callable as the closure's first upvalue, its script name right behind it in the same
// userdata.
template <class F>
struct Holder {
    F fn;
    const char* name() const { return reinterpret_cast<const char*>(this + 1); }
};

// Self: the receiver class for methods (taken from argument 1), void for plain functions.
template <class F, class Self>
int callBound(lua_State* L, Holder<F>& h) {
    using S = Sig<F>;
    using R = typename S::Ret;
    const char* name = h.name();
    if constexpr (std::is_void_v<Self>) {
        return [&]<class... A>(std::tuple<A...>*) {
            return callWith<R, A...>(L, 1, name, h.fn, std::index_sequence_for<A...>{});
        }(static_cast<typename S::Args*>(nullptr));
    } else if constexpr (isMemberFn<F>) {
        using C = typename S::Class;
        Self& s = self<Self>(L, name);
        return [&]<class... A>(std::tuple<A...>*) {
            return callWith<R, A...>(
                L, 2, name,
                [&](auto&&... a) -> R { return (static_cast<C&>(s).*h.fn)(std::forward<decltype(a)>(a)...); },
                std::index_sequence_for<A...>{});
        }(static_cast<typename S::Args*>(nullptr));
    } else {
        // A callable whose first parameter is the receiver (T&, const T& or T*).
        return [&]<class P, class... A>(std::tuple<P, A...>*) {
            Self& s = self<Self>(L, name);
            return callWith<R, A...>(
                L, 2, name,
                [&](auto&&... a) -> R {
                    if constexpr (std::is_pointer_v<P>) return h.fn(&s, std::forward<decltype(a)>(a)...);
                    else return h.fn(s, std::forward<decltype(a)>(a)...);
                },
                std::index_sequence_for<A...>{});
        }(static_cast<typename S::Args*>(nullptr));
    }
}

// The lua_CFunction of a bound callable.
template <class F, class Self>
int bound(lua_State* L) {
    auto* h = static_cast<Holder<F>*>(lua_touserdata(L, lua_upvalueindex(1)));
    return guarded(L, [&] { return callBound<F, Self>(L, *h); });
}

template <class F>
int destroyHolder(lua_State* L) {
    static_cast<Holder<F>*>(lua_touserdata(L, 1))->~Holder<F>();
    return 0;
}

template <class F>
inline const char holderMetatableKey = 0;

// Pushes the bound closure of f. Only callables that own something get a finalizer, through one
// metatable per callable type.
template <class F, class Self>
void pushBound(lua_State* L, F f, std::string_view name) {
    void* mem = lua_newuserdatauv(L, sizeof(Holder<F>) + name.size() + 1, 0);
    auto* h = new (mem) Holder<F>{std::move(f)};
    char* text = reinterpret_cast<char*>(h + 1);
    std::memcpy(text, name.data(), name.size());
    text[name.size()] = '\0';
    if constexpr (!std::is_trivially_destructible_v<F>) {
        if (lua_rawgetp(L, LUA_REGISTRYINDEX, &holderMetatableKey<F>) == LUA_TNIL) {
            lua_pop(L, 1);
            lua_createtable(L, 0, 1);
            lua_pushcfunction(L, &destroyHolder<F>);
            lua_setfield(L, -2, "__gc");
            lua_pushvalue(L, -1);
            lua_rawsetp(L, LUA_REGISTRYINDEX, &holderMetatableKey<F>);
        }
        lua_setmetatable(L, -2);
    }
    lua_pushcclosure(L, &bound<F, Self>, 1);
}

// Lua arguments a bound callable takes (self included) and the test that they fit.
template <class F, class Self>
constexpr int arity() {
    using S = Sig<F>;
    constexpr int n = static_cast<int>(std::tuple_size_v<typename S::Args>);
    if constexpr (std::is_void_v<Self> || isMemberFn<F>) return n + (std::is_void_v<Self> ? 0 : 1);
    else return n;  // the receiver is among the parameters
}

template <class F, class Self>
bool matches(lua_State* L) {
    using S = Sig<F>;
    return [&]<class... A>(std::tuple<A...>*) {
        if constexpr (std::is_void_v<Self>) {
            int i = 0;
            return (Arg<A>::is(L, ++i) && ...);
        } else if constexpr (isMemberFn<F>) {
            if (!Stack<Self*>::is(L, 1) || lua_isnil(L, 1)) return false;
            int i = 1;
            return (Arg<A>::is(L, ++i) && ...);
        } else {
            int i = 0;  // the first parameter is the receiver
            return (Arg<A>::is(L, ++i) && ...);
        }
    }(static_cast<typename S::Args*>(nullptr));
}

}  // namespace lua::detail
