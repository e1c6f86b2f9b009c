// LuaConst: folders follow the application paths; the switches keep their fixed values.
#include "script/lua_const.h"

#include <gtest/gtest.h>

#include "platform/engine/application.h"
#include "platform/engine/world.h"

namespace {

TEST(LuaConst, FoldersFollowTheApplicationPaths) {
    engine::World world;
    engine::Application::setPaths("/data/app", "/data/user");
    EXPECT_EQ(LuaConst::luaDir(), "/data/app/RawResources/Lua");
    EXPECT_EQ(LuaConst::osDir, "android");
    EXPECT_EQ(LuaConst::luaResDir(), "/data/user/android/Lua");
    EXPECT_EQ(LuaConst::zbsDir(), "/data/user/android/Lua/mobdebug/");
    engine::Application::setPaths("/other", "/elsewhere");  // read each time, not cached
    EXPECT_EQ(LuaConst::luaDir(), "/other/RawResources/Lua");
    EXPECT_EQ(LuaConst::zbsDir(), "/elsewhere/android/Lua/mobdebug/");
}

TEST(LuaConst, SocketsOnDebuggerOff) {
    EXPECT_TRUE(LuaConst::openLuaSocket);
    EXPECT_FALSE(LuaConst::openZbsDebugger);
}

}  // namespace
