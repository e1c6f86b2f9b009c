// LuaConst: the script host's fixed folders and switches, set once from the application paths.
#pragma once

#include <string>

struct LuaConst {
    static std::string luaDir();  // install data folder + "/RawResources/Lua"
    static inline const std::string osDir = "android";
    static std::string luaResDir();  // writable folder + "/" + osDir + "/Lua": loose scripts, never made
    static std::string zbsDir();     // luaResDir() + "/mobdebug/"
    static inline bool openLuaSocket = true;
    static inline bool openZbsDebugger = false;  // the remote debugger is not built
};
