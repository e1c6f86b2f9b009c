// The script host on real archives and a real VM: start order, archive registration, class
// tables and the restart.
#include <gtest/gtest.h>

#include "net/stream/events.h"
#include "platform/lua/callback.h"
#include "platform/lua/looper.h"
#include "platform/runtime/event.h"
#include "resources/ui_resource.h"
#include "script_host_fixture.h"

namespace {

using ScriptHost = ScriptHostFixture;

// Runs the script host from archive to running script and checks what it leaves behind. Each test
// writes archives, starts the host and steps a frame, since the scripts run in the first frame and
// not in startHost. Results come back as Lua globals, log lines or the state of the components on
// the host object. destroyLuaVM serves as the restart: it drops the old VM and its holders, and
// the next frame runs whatever the archives then contain.
TEST_F(ScriptHost, MainLuaRunsThenTheHandlersAreFetchedThenMain) {
    content(install, {{"lua.ab", {{"Main.lua.bytes", R"(
        order = { "body" }
        EventBridge = setmetatable({}, { __index = function(_, k) table.insert(order, "fetch " .. k) end })
        function Main() table.insert(order, "Main") end
    )"}}}});
    startHost();
    EXPECT_EQ(host->getComponent<LuaLoader>()->vm()->doString("return order").size(), 1u);
    frames();
    EXPECT_EQ(run("return table.concat(order, ',')"),
              "body,fetch onProtoMsgParse,fetch onBinMsgParse,fetch onHttpMsgParse,fetch onLuaEventParse,Main");
    EXPECT_TRUE(logged("Register lua type cost time: "));
    EXPECT_NE(host->getComponent<lua::Looper>(), nullptr);
}

// lua_x.ab registers as lua_x, and both x.m and X/n lead to it, so dots and slashes work alike and
// the case of the folder part does not matter.
TEST_F(ScriptHost, ArchivesRegisterByFileNameAndPatchedCopiesWin) {
    content(install, {{"lua.ab", {{"Main.lua.bytes", "x = require('x.m') y = require('X/n')"}}},
                      {"lua_x.ab", {{"m.lua.bytes", "return 'installed'"}, {"n.lua.bytes", "return 'n'"}}}});
    startHost();
    frames();
    EXPECT_EQ(run("return x"), "installed");
    EXPECT_EQ(run("return y"), "n");
    const auto& bundles = lua::ScriptFileLoader::instance().bundles();
    ASSERT_EQ(bundles.count("lua_x"), 1u);
    EXPECT_EQ(bundles.at("lua_x")->name(), "lua_x.ab");

    // Main.lua assigns x before it requires X/n, so the value of x does not depend on n, which
    // this patched archive does not hold.
    writeArchive(writable / "Patch/lua/lua_x.ab", {{"m.lua.bytes", "return 'patched'"}});
    proxy->destroyLuaVM();
    frames();
    EXPECT_EQ(run("return x"), "patched");
    // bundles refers to the loader's live map, so it shows the archives registered after the
    // restart.
    EXPECT_NE(bundles.at("lua_x")->path().find("/Patch/"), std::string::npos);
}

TEST_F(ScriptHost, WithoutTheArchiveLoaderOrTheManifestNothingStarts) {
    // Must come before startHost, which is when the factory reads it.
    withArchiveLoader = false;
    content(install, {{"lua.ab", {{"Main.lua.bytes", "function Main() ran = true end"}}}});
    startHost();
    frames();
    EXPECT_EQ(countLogged("LuaABLoader has not been init"), 1);
    // The VM exists and answers, but Main.lua never ran, so ran is nil.
    EXPECT_EQ(run("return ran"), "");
}

TEST_F(ScriptHost, WithoutTheManifestArchiveNothingIsRegistered) {
    startHost();
    frames();
    EXPECT_TRUE(lua::ScriptFileLoader::instance().bundles().empty());
    EXPECT_EQ(run("return Main"), "");
}

// Counted is a local behind a metatable on _G, so each global read of it misses and adds to
// lookups. That makes the caching visible from outside.
TEST_F(ScriptHost, ClassTablesAreLookedUpOnceAndEachCallMakesAnObject) {
    content(install, {{"lua.ab", {{"Main.lua.bytes", R"(
        lookups = 0
        local Counted = { new = function(self) return setmetatable({}, { __index = self }) end }
        setmetatable(_G, { __index = function(_, k) if k == "Counted" then lookups = lookups + 1 return Counted end end })
        NoNew = {}
        Raising = { new = function() error("boom") end }
    )"}}}});
    startHost();
    frames();
    lua::Table a = proxy->getLuaTable("Counted");
    lua::Table b = proxy->getLuaTable("Counted");
    ASSERT_TRUE(a.valid() && b.valid());
    // Two calls give two objects from one cached class table.
    EXPECT_FALSE(a == b);
    EXPECT_EQ(run("return lookups"), "1");

    EXPECT_FALSE(proxy->getLuaTable("Later").valid());
    EXPECT_TRUE(logged("get lua table error,name==Later"));
    // A failed lookup is not cached; otherwise defining Later afterwards would have no effect.
    EXPECT_EQ(proxy->luaTables().count("Later"), 0u);
    vm().doString("Later = { new = function() return {} end }");
    EXPECT_TRUE(proxy->getLuaTable("Later").valid());

    EXPECT_FALSE(proxy->getLuaTable("NoNew").valid());
    EXPECT_TRUE(logged("there is no contruct function in luaTable==NoNew"));
    // The class table is kept even though it has no new function and no object could be made.
    EXPECT_EQ(proxy->luaTables().count("NoNew"), 1u);

    EXPECT_THROW(proxy->getLuaTable("Raising"), lua::ScriptError);
    // The table is stored before new is called, so the error leaves the entry in place.
    EXPECT_EQ(proxy->luaTables().count("Raising"), 1u);

    proxy->removeLuaTable("");
    EXPECT_TRUE(logged("removeLuaTable name is null"));
    proxy->removeLuaTable("Unknown");
    // Counted, Later, NoNew and Raising remain; the two removals matched nothing.
    EXPECT_EQ(proxy->luaTables().size(), 4u);
}

// Fills the host with handles into the old VM, restarts, and then uses each of them.
TEST_F(ScriptHost, RestartReleasesEveryHolderAndStartsTheNewScripts) {
    content(install, {{"lua.ab", {{"Main.lua.bytes", R"(
        EventBridge = { onLuaEventParse = function(name) seen = name end }
        Cls = { new = function() return {} end }
        function callback(n) hits = (hits or 0) + n end
        function Main()
            LuaUpdator.instance:addUpdator(function() ticks = (ticks or 0) + 1 end, 0)
            StartCoroutine(function() while true do coroutine.yield() waited = (waited or 0) + 1 end end)
        end
    )"}}},
                      {"lua_x.ab", {{"m.lua.bytes", "return 1"}}}});
    startHost();
    frames(2);
    ASSERT_EQ(run("return ticks"), "2");
    // The coroutine yields before it first counts, so after two frames it is one behind ticks.
    ASSERT_EQ(run("return waited"), "1");

    // Holders of old-VM handles all over the host.
    ASSERT_TRUE(proxy->getLuaTable("Cls").valid());
    lua::Function fn = vm().function("callback");
    engine::Event<int> hostEvent;
    hostEvent.add(lua::CallbackMaker<void(int)>::make(fn, {}));
    engine::ScriptRef held = std::make_shared<lua::Function>(fn);
    // Registered with this as owner, so it must be removed before the test object dies.
    Morvek::Events::add("scriptHeld", this, [held](int n) { held->call({engine::Value(n)}); });
    UIResource::ScriptFunction uiFn([fn](const engine::Value&) mutable { fn.call<void>(1); });
    auto* bridge = host->getComponent<LuaBridge>();
    ASSERT_TRUE(bridge->hasHandlers());

    // The new content drops lua_x.
    content(install, {{"lua.ab", {{"Main.lua.bytes", R"(
        generation = "new"
        ok = pcall(require, "x.m")
    )"}}}});
    proxy->destroyLuaVM();
    // These checks run before the next frame, so they show what the teardown itself released, not
    // what a new start replaced.
    EXPECT_TRUE(proxy->luaTables().empty());
    EXPECT_TRUE(host->getComponent<LuaUpdator>()->updators().empty());
    EXPECT_FALSE(bridge->hasHandlers());
    EXPECT_EQ(host->getComponents<LuaLoader>().size(), 1u);
    EXPECT_EQ(host->getComponents<lua::Looper>().size(), 0u);
    EXPECT_TRUE(lua::ScriptFileLoader::instance().bundles().empty());

    // These four reach for functions of the closed VM and must do nothing, neither raising nor
    // crashing.
    hostEvent.raise(1);
    Morvek::Events::fire("scriptHeld", 1);
    uiFn.fn(engine::Value());
    LogicEvent::fire2Lua("dropped");
    frames();
    EXPECT_EQ(run("return generation"), "new");
    // The lua_x.ab file is still in the folder, but the new manifest does not list it, so require
    // fails.
    EXPECT_EQ(run("return ok"), "False");
    EXPECT_EQ(run("return hits"), "");
    EXPECT_EQ(host->getComponents<lua::Looper>().size(), 1u);
    Morvek::Events::remove(this);
}

}  // namespace
