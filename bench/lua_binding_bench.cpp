// The binding's cost over the raw Lua C API; "ratio" is the binding's time over the baseline's,
// both timed in the same iteration.
// HostToScript: a two-argument script function called through Function::call<int> against the
// same call written by hand (registry fetch, traceback handler, two pushes, lua_pcall, int32 read
// of the result); both push the same values and leave the stack as they found it.
// ScriptToHost: a Lua loop calling a bound member obj:get(i) against a hand-written
// lua_CFunction on the same userdata with the same checks (our metatable mark, class, liveness,
// int32 range of the argument) and the same lookup (a method table as __index).
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/lua/class.h"
#include "platform/lua/vm.h"

namespace {

struct Counter {
    int base = 1;
    int get(int i) const { return base + i; }
};

using Clock = std::chrono::steady_clock;
constexpr int kCalls = 1000;

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void HostToScript(benchmark::State& state) {
    lua::Vm vm;
    vm.doString("function add(a, b) return a + b end");
    lua::Function add = vm.function("add");
    lua_State* L = vm.state();
    lua_getglobal(L, "add");
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    double bound = 0, raw = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < kCalls; ++i) benchmark::DoNotOptimize(add.call<int>(i, 2));
        auto t1 = Clock::now();
        for (int i = 0; i < kCalls; ++i) {
            int base = lua_gettop(L);
            lua_pushcfunction(L, lua::traceback);
            lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
            lua_pushinteger(L, i);
            lua_pushinteger(L, 2);
            if (lua_pcall(L, 2, 1, base + 1) != LUA_OK) state.SkipWithError("call failed");
            lua_Integer r = lua_tointeger(L, -1);
            if (!lua_isinteger(L, -1) || r < INT32_MIN || r > INT32_MAX) state.SkipWithError("range");
            benchmark::DoNotOptimize(r);
            lua_settop(L, base);
        }
        auto t2 = Clock::now();
        bound += seconds(t0, t1);
        raw += seconds(t1, t2);
    }
    state.counters["ratio"] = bound / raw;
    state.SetItemsProcessed(state.iterations() * kCalls);
}

constexpr const char* kLoop = "local o = obj local s = 0 for i = 1, 1000 do s = s + o:get(i) end return s";

int rawGet(lua_State* L) {
    auto* cls = static_cast<const lua::ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    lua::Box* b = lua::toBox(L, 1);
    if (!b || !b->cls->derivesFrom(cls)) return luaL_argerror(L, 1, "Counter expected");
    if (!b->live()) return luaL_error(L, "object destroyed");
    if (!lua_isinteger(L, 2)) return luaL_argerror(L, 2, "int32 expected");
    lua_Integer i = lua_tointeger(L, 2);
    if (i < INT32_MIN || i > INT32_MAX) return luaL_argerror(L, 2, "int32 expected");
    lua_pushinteger(L, static_cast<Counter*>(b->ptr)->get(static_cast<int>(i)));
    return 1;
}

lua::Function loopOver(lua::Vm& vm, const char* global) {
    lua_State* L = vm.state();
    lua_setglobal(L, global);
    std::string code = kLoop;
    code.replace(code.find("obj"), 3, global);
    luaL_loadstring(L, code.c_str());
    lua::Function f(L, -1);
    lua_pop(L, 1);
    return f;
}

void ScriptToHost(benchmark::State& state) {
    lua::Vm vm;
    lua_State* L = vm.state();
    lua::Class<Counter> c(lua::Module(vm), "Counter");
    c.method("get", &Counter::get);
    lua::push(L, std::make_shared<Counter>());
    lua::Function bound = loopOver(vm, "obj");
    // The same box layout and class, but a hand-written method table.
    lua_newtable(L);
    lua_pushlightuserdata(L, const_cast<lua::ClassInfo*>(&c.info()));
    lua_pushcclosure(L, rawGet, 1);
    lua_setfield(L, -2, "get");
    lua_newtable(L);  // metatable: our mark (toBox looks for it) and the table as __index
    lua_pushlightuserdata(L, const_cast<lua::ClassInfo*>(&c.info()));
    lua_rawsetp(L, -2, &lua::kBoxKey);
    lua_insert(L, -2);
    lua_setfield(L, -2, "__index");
    lua::emplaceValue<Counter>(L, &c.info());
    lua_insert(L, -2);
    lua_setmetatable(L, -2);
    lua::Function raw = loopOver(vm, "plain");
    double tb = 0, tr = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(bound.call<lua_Integer>());
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(raw.call<lua_Integer>());
        auto t2 = Clock::now();
        tb += seconds(t0, t1);
        tr += seconds(t1, t2);
    }
    state.counters["ratio"] = tb / tr;
    state.SetItemsProcessed(state.iterations() * 1000);
}

}  // namespace

BENCHMARK(HostToScript);
BENCHMARK(ScriptToHost);
