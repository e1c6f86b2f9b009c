#include "script/lua_binder.h"

#include <chrono>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/runtime/value.h"

namespace {

struct Registrations {
    std::vector<LuaBinder::Registration> list;
};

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
    for (const Registration& r : registrations())
        if (r.bind) r.bind(vm);
    float seconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - begin).count();
    engine::Log::info("Register lua type cost time: " + engine::Value(seconds).toString());
}
