#include "script/lua_binder.h"

#include <chrono>

#include <lua.hpp>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/lua/vm.h"
#include "platform/runtime/value.h"

namespace {

struct Registrations {
    std::vector<LuaBinder::Registration> list;
};

// The classes just registered live as long as the VM. A bare restart would start a cycle at once
// and walk every one of them; instead the next cycle waits, as after a collection, until the heap
// has grown by as much again (a negative step only credits the allocation count).
void resumeCollector(lua_State* L) {
    lua_gc(L, LUA_GCRESTART);
    lua_gc(L, LUA_GCSTEP, -lua_gc(L, LUA_GCCOUNT));
}

}  // namespace

void LuaBinder::setRegistrations(std::vector<Registration> l) {
    engine::World::current().services().set(Registrations{std::move(l)});
}

const std::vector<LuaBinder::Registration>& LuaBinder::registrations() {
    static const std::vector<Registration> none;
    const Registrations* r = engine::findService<Registrations>();
    return r ? r->list : none;
}

void LuaBinder::Bind(lua::Vm& vm) {
    auto begin = std::chrono::steady_clock::now();
    // Registration only adds: the collector would walk the growing tables again and again.
    lua_State* L = vm.state();
    const bool collecting = lua_gc(L, LUA_GCISRUNNING) != 0;
    lua_gc(L, LUA_GCSTOP);
    try {
        for (const Registration& r : registrations())
            if (r.bind) r.bind(vm);
    } catch (...) {
        if (collecting) lua_gc(L, LUA_GCRESTART);
        throw;
    }
    if (collecting) resumeCollector(L);
    float seconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - begin).count();
    engine::Log::info("Register lua type cost time: " + engine::Value(seconds).toString());
}
