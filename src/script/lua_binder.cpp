#include "script/lua_binder.h"

#include <lua.hpp>

#include <chrono>

#include "platform/engine/log.h"
#include "platform/lua/vm.h"
#include "platform/runtime/value.h"

std::vector<LuaBinder::Registration>& LuaBinder::list() {
    static std::vector<Registration> l;
    return l;
}

void LuaBinder::setRegistrations(std::vector<Registration> l) { list() = std::move(l); }

const std::vector<LuaBinder::Registration>& LuaBinder::registrations() { return list(); }

void LuaBinder::Bind(lua::Vm& vm) {
    auto begin = std::chrono::steady_clock::now();
    // Registration only adds: the collector would walk the growing tables again and again.
    lua_State* L = vm.state();
    const bool collecting = lua_gc(L, LUA_GCISRUNNING) != 0;
    lua_gc(L, LUA_GCSTOP);
    try {
        for (const Registration& r : list())
            if (r.bind) r.bind(vm);
    } catch (...) {
        if (collecting) lua_gc(L, LUA_GCRESTART);
        throw;
    }
    if (collecting) lua_gc(L, LUA_GCRESTART);
    float seconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - begin).count();
    engine::Log::info("Register lua type cost time: " + engine::Value(seconds).toString());
}
