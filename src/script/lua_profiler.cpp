/*
 * Keeps an attached flag, a nesting depth and a map from sample ids to names, all static. Attach
 * and Detach change the flag first and then run script code in the main VM if there is one. The
 * sample calls don't look at the flag, so depth is counted whether or not the profiler is
 * attached.
 */
#include "script/lua_profiler.h"

#include "platform/lua/class.h"
#include "platform/lua/script_client.h"
#include "platform/lua/script_file_loader.h"

namespace Dunmere {

void LuaProfiler::Attach() {
    if (IsAttached) return;
    IsAttached = true;
    if (lua::Vm* vm = lua::ScriptClient::mainState()) lua::ScriptFileLoader::instance().runFile(*vm, "LuaProfiler.lua");
}

void LuaProfiler::Detach() {
    if (!IsAttached) return;
    IsAttached = false;
    if (lua::Vm* vm = lua::ScriptClient::mainState()) vm->doString("debug.sethook(nil)");
}

void LuaProfiler::BeginSample(int id, const std::string& name) {
    // Overwrites any earlier name for the id. After (7, "Update"), a later BeginSample(7) passes
    // "Update"; an id without a stored name passes nullopt and still raises the depth.
    _showNames[id] = name;
    BeginSample(std::optional<std::string>(name));
}

void LuaProfiler::BeginSample(int id) {
    auto it = _showNames.find(id);
    BeginSample(it == _showNames.end() ? std::nullopt : std::optional<std::string>(it->second));
}

void LuaProfiler::BeginSample(const std::optional<std::string>&) { ++_sampleDepth; }

void LuaProfiler::EndSample() {
    // An unmatched end stops at zero: begin, end, end gives 1, 0, 0.
    if (_sampleDepth > 0) --_sampleDepth;
}

void LuaProfiler::luaRegister(const lua::Module& m) {
    lua::Class<LuaProfiler>(m, "LuaProfiler")
        .staticFn("Attach", &LuaProfiler::Attach)
        .staticFn("Detach", &LuaProfiler::Detach)
        .staticFn("BeginSample", [](int id) { BeginSample(id); })
        .staticFn("BeginSample", [](const std::string& name) { BeginSample(std::optional<std::string>(name)); })
        .staticFn("BeginSample", [](int id, const std::string& name) { BeginSample(id, name); })
        .staticFn("EndSample", &LuaProfiler::EndSample)
        .staticReadonly("IsAttached", [] { return IsAttached; });
}

}  // namespace Dunmere
