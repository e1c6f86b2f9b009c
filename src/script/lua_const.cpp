/*
 * Both writable paths hang off luaResDir, so changing osDir moves the loose-script folder and
 * zbsDir together.
 */
#include "script/lua_const.h"

#include "platform/engine/application.h"

std::string LuaConst::luaDir() { return engine::Application::installPath() + "/RawResources/Lua"; }

std::string LuaConst::luaResDir() { return engine::Application::writablePath() + "/" + osDir + "/Lua"; }

std::string LuaConst::zbsDir() { return luaResDir() + "/mobdebug/"; }
