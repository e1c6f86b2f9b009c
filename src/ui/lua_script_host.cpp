/*
 * Creates script objects from Lua classes, writes their fields and calls their functions. The
 * handle from getLuaTable is passed back to setField and call, which recover the Lua reference by
 * a dynamic cast and do nothing if it is null, of another kind or no longer valid. Only
 * getLuaTable logs its failures.
 */
#include "ui/lua_script_host.h"

#include <memory>

#include "platform/engine/log.h"
#include "platform/lua/class.h"
#include "platform/lua/vm.h"

namespace UI {

namespace {

const lua::Ref* asRef(const engine::ScriptRef& r) { return dynamic_cast<const lua::Ref*>(r.get()); }

}  // namespace

engine::ScriptRef LuaScriptHost::getLuaTable(const std::string& className) {
    if (!vm_.isOpen()) {
        engine::Log::error("getLuaTable " + className + ": the script VM is closed");
        return nullptr;
    }
    auto it = classes_.find(className);
    if (it == classes_.end() || !it->second.valid()) {
        lua::Table cls = vm_.table(className);
        if (cls.empty() || cls.type() != LUA_TTABLE) {
            engine::Log::error("getLuaTable: no script class " + className);
            return nullptr;
        }
        // Overwrites a cached handle that has gone invalid; a plain insert would keep the old one.
        it = classes_.insert_or_assign(className, cls).first;
    }
    lua::Function ctor = it->second.function("new");
    if (ctor.empty() || ctor.type() != LUA_TFUNCTION) {
        engine::Log::error("getLuaTable: script class " + className + " has no new");
        return nullptr;
    }
    // The class table is passed explicitly, as Class:new() would do in a script.
    lua::Table obj = ctor.call<lua::Table>(it->second);
    if (obj.empty() || obj.type() != LUA_TTABLE) {
        engine::Log::error("getLuaTable: " + className + ".new made no table");
        return nullptr;
    }
    return std::make_shared<lua::Table>(obj);
}

template <class T>
void LuaScriptHost::set(const engine::ScriptRef& table, const std::string& key, const T& value) {
    const lua::Ref* t = asRef(table);
    if (!t || !t->valid()) return;
    // lua_setfield can run a __newindex metamethod and raise an error, so the write runs inside
    // lua::protect. It pops the value, and the final pop removes the table.
    lua::protect(t->state(), [&](lua_State* L) {
        t->push(L);
        lua::push(L, value);
        lua_setfield(L, -2, key.c_str());
        lua_pop(L, 1);
    });
}

void LuaScriptHost::setField(const engine::ScriptRef& table, const std::string& key, const engine::ScriptRef& value) {
    const lua::Ref* v = asRef(value);
    if (v) set(table, key, *v);
}

void LuaScriptHost::setField(const engine::ScriptRef& table, const std::string& key, engine::GameObject* value) {
    set(table, key, value);
}

void LuaScriptHost::setField(const engine::ScriptRef& table, const std::string& key, engine::Transform* value) {
    set(table, key, value);
}

// The table is not passed as self: the function receives arg alone, or nothing if arg is no Lua
// reference. True means that the function was found and called; its results are dropped.
bool LuaScriptHost::call(const engine::ScriptRef& table, const std::string& function, const engine::ScriptRef& arg) {
    const auto* t = dynamic_cast<const lua::Table*>(table.get());
    if (!t || !t->valid()) return false;
    lua::Function fn = t->function(function);
    if (fn.empty() || fn.type() != LUA_TFUNCTION) return false;
    const lua::Ref* a = asRef(arg);
    if (a) fn.call<void>(*a);
    else fn.call<void>();
    return true;
}

}  // namespace UI
