// Hostile or careless "Main.lua" files against the script host: the host's own lookups, a failing
// scene-loaded handler, a class whose "new" returns nothing, and what the scripts find loaded.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/async_operation.h"
#include "platform/engine/scene_manager.h"
#include "script_host_fixture.h"

namespace {

using HostileHost = ScriptHostFixture;

TEST_F(HostileHost, UndefinedGlobalsMayRaiseTheHostStillStarts) {
    // The metatable is set last, since defining EventBridge or Main after it would already raise.
    // Main uses rawset for the same reason: ran is a new global.
    content(install, {{"lua.ab", {{"Main.lua.bytes", R"(
        EventBridge = { onLuaEventParse = function() end }
        function Main() rawset(_G, "ran", true) end
        setmetatable(_G, {
            __index = function(_, k) error("undefined global " .. tostring(k), 2) end,
            __newindex = function(_, k) error("new global " .. tostring(k), 2) end,
        })
    )"}}}});
    startHost();
    frames();
    // A plain read of a missing global would raise here, hiding whether Main ran at all.
    EXPECT_EQ(run("return rawget(_G, 'ran')"), "True");
    EXPECT_FALSE(logged("undefined global")) << testing::PrintToString(log.texts());
    EXPECT_FALSE(logged("EventBridge does not exist"));
}

TEST_F(HostileHost, AMissingEventBridgeIsOneLine) {
    content(install, {{"lua.ab", {{"Main.lua.bytes", "function Main() ran = true end"}}}});
    startHost();
    // Several frames, to show that the missing table is reported once and not again on each frame.
    frames(3);
    EXPECT_EQ(countLogged("lua table EventBridge does not exist"), 1);
    EXPECT_EQ(run("return ran"), "True");
}

TEST_F(HostileHost, AFailingSceneHandlerLosesNoLoad) {
    engine::SceneManager::addBuiltInScene("Hostile1");
    engine::SceneManager::addBuiltInScene("Hostile2");
    // The handler counts before it raises, so loads tells how often it was called even though each
    // call fails.
    content(install, {{"lua.ab", {{"Main.lua.bytes", R"(
        EventBridge = {}
        loads = 0
        function OnLevelWasLoaded(i) loads = loads + 1 error("scene handler fails") end
    )"}}}});
    startHost();
    frames();
    // Both loads are under way before the next frame, so the error raised for one must not cost
    // the other its completion or its handler call.
    auto first = engine::SceneManager::LoadSceneAsync("Hostile1", engine::LoadSceneMode::Additive);
    auto second = engine::SceneManager::LoadSceneAsync("Hostile2", engine::LoadSceneMode::Additive);
    ASSERT_TRUE(first && second);
    frames(10);
    EXPECT_TRUE(first->isDone());
    EXPECT_TRUE(second->isDone());
    EXPECT_NE(engine::SceneManager::GetSceneByName("Hostile2"), nullptr);
    EXPECT_EQ(run("return loads"), "2");
    EXPECT_EQ(countLogged("scene handler fails"), 2);
}

TEST_F(HostileHost, ANewThatReturnsNothingRaises) {
    content(install, {{"lua.ab", {{"Main.lua.bytes", R"(
        EventBridge = {}
        Empty = { new = function(cls) end }
    )"}}}});
    startHost();
    frames();
    // Caught by hand because the exact message is checked, not just the type of the exception.
    try {
        proxy->getLuaTable("Empty");
        ADD_FAILURE() << "no error";
    } catch (const lua::ScriptError& e) {
        EXPECT_STREQ(e.what(), "new of luaTable Empty returned no table");
    }
    EXPECT_EQ(proxy->luaTables().count("Empty"), 1u);  // the class table stays cached
}

TEST_F(HostileHost, NativeModulesAreWhereScriptsLookForThem) {
    content(install, {{"lua.ab", {{"Main.lua.bytes", "EventBridge = {}"}}}});
    startHost();
    frames();
    // The first three are globals, while cjson is found only in package.loaded: the final nil
    // shows that it has no global name.
    EXPECT_EQ(run("return table.concat({type(pb), type(struct), type(lpeg), type(package.loaded.cjson), "
                  "type(package.loaded['cjson.safe']), type(require('socket.core').tcp), "
                  "type(require('mime.core')), tostring(rawget(_G, 'cjson'))}, ' ')"),
              "table table table table table function table nil");
    // The true in lower case comes from Lua's tostring; a boolean returned as such comes out of
    // run() as "True". The comparison shows that the global and require give the same table.
    EXPECT_EQ(run("return struct.size('i4') .. ' ' .. tostring(pb == require('pb'))"), "4 true");
}

}  // namespace
