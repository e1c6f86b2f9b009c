// lua::Stack<T>: moving C++ values onto and off the Lua stack.
//   push(L, v)  pushes v
//   get(L, i)   the value at i as T; TypeError when it does not convert
//   is(L, i)    whether get would succeed (used to pick overloads)
//
// Conversions:
//   integers   range-checked for the C++ width (300 is no uint8); a float converts only when
//              integral; strings are not numbers here. uint64 is carried bit for bit in a Lua
//              integer: exact round trip, values >= 2^63 read negative in Lua (compare them with
//              math.ult)
//   float, double   any number
//   bool       booleans only
//   std::string, engine::Bytes   Lua strings, NULs kept
//   engine::Value   untyped: integer -> Int64, float -> Double, string -> String, a plain table
//              whose keys are 1..n -> List (holes, cycles and nesting deeper than 32 refused),
//              other tables, functions and foreign values -> Script; boxes of vectors, objects
//              and messages -> their kinds
//   classes    T* / T& / engine::Ref<T> / std::shared_ptr<T> / lua::Owned<T> for registered
//              classes (pushed as their dynamic class), T by value for value classes (a copy)
//   enums      as their underlying integer
//   std::vector<T>   sequences
//   std::map<K, V>   tables keyed by K
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <lua.hpp>

#include "platform/engine/engine_object.h"
#include "platform/engine/ref.h"
#include "platform/engine/type_name.h"
#include "platform/lua/box.h"
#include "platform/lua/errors.h"
#include "platform/runtime/value.h"

namespace lua {

template <class T, class Enable = void>
struct Stack;

// A pointer whose life is that of its owner (a component owning a plain object).
template <class T>
struct Owned {
    T* ptr = nullptr;
    std::shared_ptr<engine::LifeToken> life;
    Owned() = default;
    Owned(T* p, const engine::EngineObject* owner) : ptr(p), life(owner ? owner->lifeToken() : nullptr) {}
};

namespace detail {

[[noreturn]] void typeError(lua_State* L, int idx, const char* expected);
[[noreturn]] void rangeError(lua_State* L, int idx, const char* expected);

template <class T>
const char* intName() {
    if constexpr (std::is_signed_v<T>) {
        switch (sizeof(T)) {
            case 1: return "int8";
            case 2: return "int16";
            case 4: return "int32";
            default: return "int64";
        }
    } else {
        switch (sizeof(T)) {
            case 1: return "uint8";
            case 2: return "uint16";
            case 4: return "uint32";
            default: return "uint64";
        }
    }
}

// The number at idx as T; false when it is no number, not integral or out of T's range.
template <class T>
bool toInt(lua_State* L, int idx, T& out) {
    if (lua_type(L, idx) != LUA_TNUMBER) return false;
    if (lua_isinteger(L, idx)) {
        lua_Integer n = lua_tointeger(L, idx);
        if constexpr (sizeof(T) == 8 && std::is_unsigned_v<T>) {
            out = static_cast<T>(n);  // bit for bit
            return true;
        } else {
            if (n < static_cast<lua_Integer>(std::numeric_limits<T>::min()) ||
                n > static_cast<lua_Integer>(std::numeric_limits<T>::max()))
                return false;
            out = static_cast<T>(n);
            return true;
        }
    }
    lua_Number f = lua_tonumber(L, idx);
    if (!(std::floor(f) == f)) return false;  // NaN, infinities and fractions
    if constexpr (sizeof(T) == 8 && std::is_unsigned_v<T>) {
        if (!(f >= 0 && f < 18446744073709551616.0)) return false;
    } else if constexpr (sizeof(T) == 8) {
        if (!(f >= -9223372036854775808.0 && f < 9223372036854775808.0)) return false;
    } else {
        if (f < static_cast<lua_Number>(std::numeric_limits<T>::min()) ||
            f > static_cast<lua_Number>(std::numeric_limits<T>::max()))
            return false;
    }
    out = static_cast<T>(f);
    return true;
}

template <class T>
concept EngineOwned = std::is_base_of_v<engine::EngineObject, T>;

// Class templates with a Stack of their own (kept out of the value-class rule).
template <class T>
struct Wrapper : std::false_type {};
template <class T>
struct Wrapper<std::vector<T>> : std::true_type {};
template <class K, class V>
struct Wrapper<std::map<K, V>> : std::true_type {};
template <class T>
struct Wrapper<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct Wrapper<engine::Ref<T>> : std::true_type {};
template <class T>
struct Wrapper<Owned<T>> : std::true_type {};
template <class T>
struct Wrapper<std::function<T>> : std::true_type {};

// Classes converted by a Stack of their own rather than boxed.
template <class T>
struct Builtin : std::false_type {};
template <>
struct Builtin<std::string> : std::true_type {};
template <>
struct Builtin<std::string_view> : std::true_type {};
template <>
struct Builtin<engine::Value> : std::true_type {};
template <>
struct Builtin<std::exception_ptr> : std::true_type {};

template <class T>
concept SharedFromThis = requires(T* p) {
    {p->weak_from_this()};
};

// Generated protobuf records: boxed as engine.ProtoMessage unless their own class is registered.
template <class T>
concept ProtoRecord = std::is_base_of_v<google::protobuf::Message, T> && !std::is_same_v<google::protobuf::Message, T>;

// A record from a message box of its type or from a table of its fields (pb's form); null for nil.
// TypeError for anything else.
std::shared_ptr<google::protobuf::Message> protoRecord(lua_State* L, int i, const google::protobuf::Message& prototype);
bool isProtoRecord(lua_State* L, int i, const google::protobuf::Message& prototype);

template <class T>
const ClassInfo& classOf(lua_State* L) {
    const ClassInfo* c = registry(L).find<T>();
    if (!c) throw TypeError("class " + engine::typeName<T>() + " is not registered");
    return *c;
}

// The dynamic class of p and the pointer as that class's type.
// Scripts see no const: a const object is boxed like any other.
template <class T>
std::pair<const ClassInfo*, void*> dynamicClass(lua_State* L, T* p) {
    using U = std::remove_const_t<T>;
    U* q = const_cast<U*>(p);
    if constexpr (std::is_polymorphic_v<U>) {
        if (const ClassInfo* c = registry(L).find(std::type_index(typeid(*q)))) return {c, dynamic_cast<void*>(q)};
    }
    if constexpr (ProtoRecord<U>) {
        if (!registry(L).find<U>())
            return {&classOf<google::protobuf::Message>(L),
                    static_cast<void*>(static_cast<google::protobuf::Message*>(q))};
    }
    return {&classOf<U>(L), static_cast<void*>(q)};
}

template <class T>
void pushObject(lua_State* L, T* p, std::shared_ptr<engine::LifeToken> token, std::shared_ptr<void> keep) {
    if (!p) {
        lua_pushnil(L);
        return;
    }
    auto [cls, q] = dynamicClass(L, p);
    pushBox(L, cls, q, std::move(token), std::move(keep), q);
}

template <class T>
void pushShared(lua_State* L, const std::shared_ptr<T>& p) {
    pushObject(L, p.get(), nullptr, std::const_pointer_cast<void>(std::static_pointer_cast<const void>(p)));
}

template <class T>
void pushPointer(lua_State* L, T* p) {
    using U = std::remove_const_t<T>;
    if constexpr (EngineOwned<U>) {
        pushObject(L, p, p ? static_cast<const engine::EngineObject*>(p)->lifeToken() : nullptr, nullptr);
    } else if constexpr (SharedFromThis<U>) {
        if (!p) {
            lua_pushnil(L);
            return;
        }
        auto sp = std::static_pointer_cast<U>(const_cast<U*>(p)->weak_from_this().lock());
        if (!sp) throw TypeError(engine::typeName<U>() + " is not shared");
        pushShared(L, sp);
    } else {
        static_assert(EngineOwned<U> || SharedFromThis<U>,
                      "push a plain object as std::shared_ptr or lua::Owned, not as a raw pointer");
    }
}

template <class T>
T* getPointer(lua_State* L, int idx) {
    if (lua_isnil(L, idx)) return nullptr;
    const ClassInfo& c = classOf<std::remove_const_t<T>>(L);
    return static_cast<T*>(checkBox(L, idx, &c, c.name.c_str()));
}

}  // namespace detail

// ---- numbers, booleans, strings

template <class T>
struct Stack<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void push(lua_State* L, T v) { lua_pushinteger(L, static_cast<lua_Integer>(v)); }
    static bool is(lua_State* L, int i) {
        T out;
        return detail::toInt(L, i, out);
    }
    static T get(lua_State* L, int i) {
        T out;
        if (!detail::toInt(L, i, out)) {
            if (lua_type(L, i) == LUA_TNUMBER) detail::rangeError(L, i, detail::intName<T>());
            detail::typeError(L, i, detail::intName<T>());
        }
        return out;
    }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
    static bool is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static T get(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TNUMBER) detail::typeError(L, i, "number");
        return static_cast<T>(lua_tonumber(L, i));
    }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_enum_v<T>>> {
    using U = std::underlying_type_t<T>;
    static void push(lua_State* L, T v) { Stack<U>::push(L, static_cast<U>(v)); }
    static bool is(lua_State* L, int i) { return Stack<U>::is(L, i); }
    static T get(lua_State* L, int i) { return static_cast<T>(Stack<U>::get(L, i)); }
};

template <>
struct Stack<bool> {
    static void push(lua_State* L, bool v) { lua_pushboolean(L, v); }
    static bool is(lua_State* L, int i) { return lua_type(L, i) == LUA_TBOOLEAN; }
    static bool get(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TBOOLEAN) detail::typeError(L, i, "boolean");
        return lua_toboolean(L, i);
    }
};

template <>
struct Stack<std::string> {
    static void push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
    static bool is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static std::string get(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TSTRING) detail::typeError(L, i, "string");
        size_t n = 0;
        const char* s = lua_tolstring(L, i, &n);
        return std::string(s, n);
    }
};

template <>
struct Stack<std::string_view> {
    static void push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
};

template <>
struct Stack<const char*> {
    static void push(lua_State* L, const char* v) { v ? (void)lua_pushstring(L, v) : lua_pushnil(L); }
};
template <std::size_t N>
struct Stack<char[N]> {
    static void push(lua_State* L, const char* v) { lua_pushstring(L, v); }
};

template <>
struct Stack<engine::Bytes> {
    static void push(lua_State* L, const engine::Bytes& v) {
        lua_pushlstring(L, reinterpret_cast<const char*>(v.data()), v.size());
    }
    static bool is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static engine::Bytes get(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TSTRING) detail::typeError(L, i, "string");
        size_t n = 0;
        auto s = reinterpret_cast<const std::uint8_t*>(lua_tolstring(L, i, &n));
        return engine::Bytes(s, s + n);
    }
};

template <>
struct Stack<std::nullptr_t> {
    static void push(lua_State* L, std::nullptr_t) { lua_pushnil(L); }
};

// An exception reaches scripts as its message (nil for none) and comes back as an engine error.
template <>
struct Stack<std::exception_ptr> {
    static void push(lua_State* L, const std::exception_ptr& e) {
        if (!e) {
            lua_pushnil(L);
            return;
        }
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            lua_pushstring(L, x.what());
        } catch (...) {
            lua_pushstring(L, "unknown exception");
        }
    }
    static bool is(lua_State* L, int i) { return lua_isnoneornil(L, i) || lua_type(L, i) == LUA_TSTRING; }
    static std::exception_ptr get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return nullptr;
        return std::make_exception_ptr(engine::Error(Stack<std::string>::get(L, i)));
    }
};

// ---- untyped values

void pushValue(lua_State* L, const engine::Value& v);
engine::Value getValue(lua_State* L, int i);

template <>
struct Stack<engine::Value> {
    static void push(lua_State* L, const engine::Value& v) { pushValue(L, v); }
    static bool is(lua_State*, int) { return true; }
    static engine::Value get(lua_State* L, int i) { return getValue(L, i); }
};

template <class K, class V>
struct Stack<std::map<K, V>> {
    static void push(lua_State* L, const std::map<K, V>& m) {
        luaL_checkstack(L, 3, nullptr);
        lua_createtable(L, 0, static_cast<int>(m.size()));
        for (const auto& [k, v] : m) {
            Stack<K>::push(L, k);
            Stack<V>::push(L, v);
            lua_rawset(L, -3);
        }
    }
    static bool is(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE; }
    static std::map<K, V> get(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TTABLE) detail::typeError(L, i, "table");
        i = lua_absindex(L, i);
        luaL_checkstack(L, 3, nullptr);
        std::map<K, V> out;
        lua_pushnil(L);
        while (lua_next(L, i)) {
            try {
                K k = Stack<K>::get(L, -2);
                out.insert_or_assign(std::move(k), Stack<V>::get(L, -1));
            } catch (...) {
                lua_pop(L, 2);
                throw;
            }
            lua_pop(L, 1);
        }
        return out;
    }
};

template <class T>
struct Stack<std::vector<T>, std::enable_if_t<!std::is_same_v<T, std::uint8_t>>> {
    static void push(lua_State* L, const std::vector<T>& v) {
        lua_createtable(L, static_cast<int>(v.size()), 0);
        for (size_t k = 0; k < v.size(); ++k) {
            if constexpr (std::is_same_v<T, bool>) Stack<bool>::push(L, v[k]);
            else Stack<T>::push(L, v[k]);
            lua_rawseti(L, -2, static_cast<lua_Integer>(k + 1));
        }
    }
    static bool is(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE; }
    static std::vector<T> get(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TTABLE) detail::typeError(L, i, "table");
        i = lua_absindex(L, i);
        std::vector<T> out;
        lua_Unsigned n = lua_rawlen(L, i);
        out.reserve(n);
        luaL_checkstack(L, 2, nullptr);
        for (lua_Unsigned k = 1; k <= n; ++k) {
            lua_rawgeti(L, i, static_cast<lua_Integer>(k));
            try {
                out.push_back(Stack<T>::get(L, -1));
            } catch (const TypeError& e) {
                lua_pop(L, 1);
                throw TypeError(std::string("element ") + std::to_string(k) + ": " + e.what());
            }
            lua_pop(L, 1);
        }
        return out;
    }
};

// ---- host objects

template <class T>
struct Stack<T*, std::enable_if_t<std::is_class_v<T>>> {
    static void push(lua_State* L, T* p) { detail::pushPointer(L, p); }
    static bool is(lua_State* L, int i) {
        if (lua_isnil(L, i)) return true;
        const ClassInfo* c = registry(L).find<std::remove_const_t<T>>();
        return c && isBox(L, i, c);
    }
    static T* get(lua_State* L, int i) { return detail::getPointer<T>(L, i); }
};

template <class T>
struct Stack<engine::Ref<T>> {
    static void push(lua_State* L, const engine::Ref<T>& r) { detail::pushPointer<T>(L, r.get()); }
    static bool is(lua_State* L, int i) { return Stack<T*>::is(L, i); }
    static engine::Ref<T> get(lua_State* L, int i) { return engine::Ref<T>(detail::getPointer<T>(L, i)); }
};

template <class T>
struct Stack<Owned<T>> {
    static void push(lua_State* L, const Owned<T>& o) {
        if (o.life && !o.life->alive) {
            lua_pushnil(L);
            return;
        }
        detail::pushObject(L, o.ptr, o.life, nullptr);
    }
    static bool is(lua_State* L, int i) { return Stack<T*>::is(L, i); }
    static Owned<T> get(lua_State* L, int i) {
        Owned<T> o;
        o.ptr = detail::getPointer<T>(L, i);
        if (Box* b = toBox(L, i)) o.life = b->token;
        return o;
    }
};

template <class T>
struct Stack<std::shared_ptr<T>> {
    static void push(lua_State* L, const std::shared_ptr<T>& p) {
        if (!p) lua_pushnil(L);
        else detail::pushShared(L, p);
    }
    static bool is(lua_State* L, int i) {
        if (lua_isnil(L, i)) return true;
        Box* b = toBox(L, i);
        return b && b->keep && Stack<T*>::is(L, i);
    }
    static std::shared_ptr<T> get(lua_State* L, int i) {
        T* p = detail::getPointer<T>(L, i);
        if (!p) return nullptr;
        Box* b = toBox(L, i);
        if (!b->keep) detail::typeError(L, i, ("shared " + detail::classOf<std::remove_const_t<T>>(L).name).c_str());
        return std::shared_ptr<T>(b->keep, p);
    }
};

template <class T>
requires detail::ProtoRecord<std::remove_const_t<T>>
struct Stack<std::shared_ptr<T>> {
    using U = std::remove_const_t<T>;
    static void push(lua_State* L, const std::shared_ptr<T>& p) {
        if (!p) lua_pushnil(L);
        else detail::pushShared(L, p);
    }
    static bool is(lua_State* L, int i) { return detail::isProtoRecord(L, i, U::default_instance()); }
    static std::shared_ptr<T> get(lua_State* L, int i) {
        auto m = detail::protoRecord(L, i, U::default_instance());
        return m ? std::shared_ptr<T>(m, static_cast<U*>(m.get())) : nullptr;
    }
};

// Value classes (and records passed by value): a copy inside the userdata.
template <class T>
struct ClassStack {
    static void push(lua_State* L, const T& v) { emplaceValue<T>(L, &detail::classOf<T>(L), v); }
    static bool is(lua_State* L, int i) {
        const ClassInfo* c = registry(L).find<T>();
        return c && isBox(L, i, c);
    }
    static T get(lua_State* L, int i) {
        const ClassInfo& c = detail::classOf<T>(L);
        return *static_cast<T*>(checkBox(L, i, &c, c.name.c_str()));
    }
};
template <class T>
struct Stack<T, std::enable_if_t<std::is_class_v<T> && !detail::EngineOwned<T> && !detail::Wrapper<T>::value &&
                                 !detail::Builtin<T>::value && std::is_copy_constructible_v<T>>> : ClassStack<T> {};

// Pushing any value whose Stack exists.
template <class T>
void push(lua_State* L, T&& v) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, char*>) Stack<const char*>::push(L, v);
    else Stack<D>::push(L, std::forward<T>(v));
}

template <class T>
T get(lua_State* L, int i) {
    return Stack<T>::get(L, i);
}

}  // namespace lua
