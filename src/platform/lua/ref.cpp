/*
 * Keeps Lua values alive for C++ by storing each in the VM's registry under an integer that a
 * shared slot holds. Operations check that the handle is valid, push the value, use it and restore
 * the stack. Table access goes through protect because reading or writing a field may run
 * metamethods, while call has its own lua_pcall and counts as a host-to-script entry.
 */
#include "platform/lua/ref.h"

#include "platform/engine/log.h"

namespace lua {

Ref::Ref(lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return;
    // Duplicated first because luaL_ref pops what it stores; the caller's value stays at idx.
    lua_pushvalue(L, idx);
    slot_ = std::make_shared<Slot>();
    slot_->life = Vm::from(L).life();
    slot_->ref = luaL_ref(L, LUA_REGISTRYINDEX);
}

Ref::Slot::~Slot() {
    // Once the VM has closed, its registry is gone and the key needs no release.
    if (life && life->open && ref != LUA_NOREF) luaL_unref(life->L, LUA_REGISTRYINDEX, ref);
}

void Ref::push(lua_State* L) const {
    if (valid()) lua_rawgeti(L, LUA_REGISTRYINDEX, slot_->ref);
    else lua_pushnil(L);
}

int Ref::type() const {
    if (!valid()) return LUA_TNONE;
    lua_State* L = slot_->life->L;
    int t = lua_rawgeti(L, LUA_REGISTRYINDEX, slot_->ref);
    lua_pop(L, 1);
    return t;
}

std::string Ref::label() const {
    int t = type();
    return t == LUA_TNONE ? "value" : lua_typename(slot_->life->L, t);
}

std::string Ref::toString() const { return "lua " + label(); }

void Ref::closedCall() const { engine::Log::error("script call after the Lua VM closed: " + label()); }

// The traceback handler goes to base + 1, the function to base + 2 and the arguments above.
// lua_pcall removes the function and arguments, so results start at base + 2: with base 4 the
// handler is at 5 and the first result at 6.
engine::ValueList Ref::call(const engine::ValueList& args) {
    if (!valid()) {
        closedCall();
        return {};
    }
    lua_State* L = slot_->life->L;
    int base = lua_gettop(L);
    luaL_checkstack(L, static_cast<int>(args.size()) + 3, nullptr);
    lua_pushcfunction(L, traceback);
    lua_rawgeti(L, LUA_REGISTRYINDEX, slot_->ref);
    engine::ValueList out;
    try {
        for (const auto& a : args) pushValue(L, a);
    } catch (...) {
        // Drops the handler, the function and the arguments already pushed.
        lua_settop(L, base);
        throw;
    }
    int status;
    {
        Entry entry(*slot_->life);
        status = lua_pcall(L, static_cast<int>(args.size()), LUA_MULTRET, base + 1);
    }
    if (status != LUA_OK) throwScriptError(L, base);
    try {
        for (int i = base + 2; i <= lua_gettop(L); ++i) out.push_back(getValue(L, i));
    } catch (...) {
        lua_settop(L, base);
        throw;
    }
    lua_settop(L, base);
    return out;
}

// Handles made separately from one table are equal, as raw equality compares the values without
// __eq. Two empty handles share a null slot and are equal; values of different VMs are not.
bool Ref::operator==(const Ref& o) const {
    if (slot_ == o.slot_) return true;
    if (!valid() || !o.valid() || slot_->life != o.slot_->life) return false;
    lua_State* L = slot_->life->L;
    lua_rawgeti(L, LUA_REGISTRYINDEX, slot_->ref);
    lua_rawgeti(L, LUA_REGISTRYINDEX, o.slot_->ref);
    bool same = lua_rawequal(L, -1, -2);
    lua_pop(L, 2);
    return same;
}

Function::Function(lua_State* L, int idx, std::optional<std::string> name) : Ref(L, idx), name_(std::move(name)) {}

std::string Function::label() const { return name_ ? "function " + *name_ : "function"; }

engine::Value Table::get(const std::string& key) const {
    engine::Value out;
    if (!valid()) return out;
    protect(slot_->life->L, [&](lua_State* L) {
        push(L);
        lua_getfield(L, -1, key.c_str());
        out = getValue(L, -1);
        lua_pop(L, 2);
    });
    return out;
}

Function Table::function(const std::string& key) const {
    Function out;
    if (!valid()) return out;
    protect(slot_->life->L, [&](lua_State* L) {
        push(L);
        // A missing field or one of another type leaves the result empty.
        if (lua_getfield(L, -1, key.c_str()) == LUA_TFUNCTION) out = Function(L, -1);
        lua_pop(L, 2);
    });
    return out;
}

Table Table::table(const std::string& key) const {
    Table out;
    if (!valid()) return out;
    protect(slot_->life->L, [&](lua_State* L) {
        push(L);
        if (lua_getfield(L, -1, key.c_str()) == LUA_TTABLE) out = Table(L, -1);
        lua_pop(L, 2);
    });
    return out;
}

void Table::set(const std::string& key, const engine::Value& v) {
    if (!valid()) return;
    protect(slot_->life->L, [&](lua_State* L) {
        push(L);
        pushValue(L, v);
        lua_setfield(L, -2, key.c_str());
        lua_pop(L, 1);
    });
}

// Picks the handle class from the Lua type, and gives a null pointer for nil or an absent
// argument.
engine::ScriptRef Stack<engine::ScriptRef>::get(lua_State* L, int i) {
    switch (lua_type(L, i)) {
        case LUA_TNONE:
        case LUA_TNIL: return nullptr;
        case LUA_TFUNCTION: return std::make_shared<Function>(L, i);
        case LUA_TTABLE: return std::make_shared<Table>(L, i);
        default: return std::make_shared<Ref>(L, i);
    }
}

}  // namespace lua
