// Handles to Lua values held by the host: lua::Ref (any value), lua::Function, lua::Table.
// Each is a registry reference shared by its copies plus the VM's life: once the VM closed, a
// release does nothing and a call logs one line and returns nothing. They are engine::ScriptHandles,
// so areas can keep them as engine::ScriptRef without including Lua. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <lua.hpp>

#include "platform/lua/life.h"
#include "platform/lua/stack.h"
#include "platform/lua/vm.h"
#include "platform/runtime/object.h"
#include "platform/runtime/value.h"

namespace lua {

class Ref : public engine::ScriptHandle {
public:
    Ref() = default;
    // References the value at idx (nil makes an empty handle).
    Ref(lua_State* L, int idx);

    bool valid() const override { return slot_ && slot_->life->open; }
    bool empty() const { return !slot_; }
    explicit operator bool() const { return valid(); }
    // Pushes the value (nil when the handle is empty or its VM closed).
    void push(lua_State* L) const;
    lua_State* state() const { return valid() ? slot_->life->L : nullptr; }
    std::shared_ptr<Life> life() const { return slot_ ? slot_->life : nullptr; }
    int type() const;  // LUA_TNONE when not valid

    std::string toString() const override;
    using engine::ScriptHandle::call;
    engine::ValueList call(const engine::ValueList& args) override;

    // Same value of the same VM.
    bool operator==(const Ref& o) const;

protected:
    // Logs the line of a call on a closed VM.
    void closedCall() const;
    virtual std::string label() const;

    struct Slot {
        std::shared_ptr<Life> life;
        int ref = LUA_NOREF;
        ~Slot();
    };
    std::shared_ptr<Slot> slot_;
};

class Function : public Ref {
public:
    Function() = default;
    Function(lua_State* L, int idx, std::optional<std::string> name = std::nullopt);

    // The global name it was looked up by; none for a function received as an argument.
    const std::optional<std::string>& name() const { return name_; }

    using Ref::call;
    // Typed call: pushes args directly and converts the first result to R.
    template <class R, class... A>
    R call(A&&... args);

protected:
    std::string label() const override;

private:
    std::optional<std::string> name_;
};

class Table : public Ref {
public:
    Table() = default;
    Table(lua_State* L, int idx) : Ref(L, idx) {}

    // table[key] (metamethods apply); ScriptError when the lookup raises.
    engine::Value get(const std::string& key) const;
    Function function(const std::string& key) const;
    Table table(const std::string& key) const;
    void set(const std::string& key, const engine::Value& v);
};

template <class R, class... A>
R Function::call(A&&... args) {
    if (!valid()) {
        closedCall();
        if constexpr (!std::is_void_v<R>) return R{};
        else return;
    }
    lua_State* L = slot_->life->L;
    int base = lua_gettop(L);
    luaL_checkstack(L, static_cast<int>(sizeof...(A)) + 3, nullptr);
    lua_pushcfunction(L, traceback);
    lua_rawgeti(L, LUA_REGISTRYINDEX, slot_->ref);
    try {
        (lua::push(L, std::forward<A>(args)), ...);
    } catch (...) {
        lua_settop(L, base);
        throw;
    }
    int status;
    {
        Entry entry(*slot_->life);  // the VM's own Life outlives this handle
        status = lua_pcall(L, static_cast<int>(sizeof...(A)), std::is_void_v<R> ? 0 : 1, base + 1);
    }
    if (status != LUA_OK) throwScriptError(L, base);
    if constexpr (std::is_void_v<R>) {
        lua_settop(L, base);
    } else {
        struct Restore {
            lua_State* L;
            int base;
            ~Restore() { lua_settop(L, base); }
        } restore{L, base};
        return Stack<std::decay_t<R>>::get(L, -1);
    }
}

namespace detail {
template <>
struct Builtin<Ref> : std::true_type {};
template <>
struct Builtin<Function> : std::true_type {};
template <>
struct Builtin<Table> : std::true_type {};
}  // namespace detail

template <>
struct Stack<Ref> {
    static void push(lua_State* L, const Ref& r) { r.push(L); }
    static bool is(lua_State*, int) { return true; }
    static Ref get(lua_State* L, int i) { return Ref(L, i); }
};

template <>
struct Stack<Function> {
    static void push(lua_State* L, const Function& r) { r.push(L); }
    static bool is(lua_State* L, int i) { return lua_isnoneornil(L, i) || lua_type(L, i) == LUA_TFUNCTION; }
    static Function get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return {};
        if (lua_type(L, i) != LUA_TFUNCTION) detail::typeError(L, i, "function");
        return Function(L, i);
    }
};

template <>
struct Stack<Table> {
    static void push(lua_State* L, const Table& r) { r.push(L); }
    static bool is(lua_State* L, int i) { return lua_isnoneornil(L, i) || lua_type(L, i) == LUA_TTABLE; }
    static Table get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return {};
        if (lua_type(L, i) != LUA_TTABLE) detail::typeError(L, i, "table");
        return Table(L, i);
    }
};

template <>
struct Stack<engine::ScriptRef> {
    static void push(lua_State* L, const engine::ScriptRef& r) { pushValue(L, engine::Value(r)); }
    static bool is(lua_State*, int) { return true; }
    static engine::ScriptRef get(lua_State* L, int i);
};

}  // namespace lua
