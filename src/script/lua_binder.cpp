#include "script/lua_binder.h"

#include <chrono>

#include "platform/engine/log.h"
#include "platform/runtime/value.h"

std::vector<LuaBinder::Registration>& LuaBinder::list() {
    static std::vector<Registration> l;
    return l;
}

void LuaBinder::setRegistrations(std::vector<Registration> l) { list() = std::move(l); }

const std::vector<LuaBinder::Registration>& LuaBinder::registrations() { return list(); }

void LuaBinder::Bind(lua::Vm& vm) {
    auto begin = std::chrono::steady_clock::now();
    for (const Registration& r : list())
        if (r.bind) r.bind(vm);
    float seconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - begin).count();
    engine::Log::info("Register lua type cost time: " + engine::Value(seconds).toString());
}
