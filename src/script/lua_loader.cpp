/*
 * Splits script start-up between awake, which sets the loader switches, and start, which reads the
 * archive switch back and picks the archive route or the direct one.
 */
#include "script/lua_loader.h"

#include "foundation/tdebug.h"
#include "platform/engine/game_object.h"
#include "platform/lua/script_file_loader.h"
#include "script/lua_ab_loader.h"
#include "script/lua_binder.h"
#include "script/lua_bridge.h"
#include "script/lua_const.h"

void LuaLoader::awake() {
    // Assigned ahead of the base awake, so the switch already holds its value when that step runs.
    lua::ScriptClient::openSockets = LuaConst::openLuaSocket;
    lua::ScriptClient::awake();
    lua::ScriptFileLoader::instance().setArchiveMode(true);
}

void LuaLoader::bind(lua::Vm& vm) { LuaBinder::Bind(vm); }

void LuaLoader::start() {
    if (lua::ScriptFileLoader::instance().archiveMode()) loadLuaAB();
    else startLua();
}

void LuaLoader::loadLuaAB() {
    if (LuaABLoader* ab = gameObject()->getComponent<LuaABLoader>()) ab->startLoad();
    else TDebug::logError("LuaABLoader has not been init");
}

void LuaLoader::startLua() {
    onLoadFinished();
    // Handlers come from a script table, so this waits for the load step and precedes Main.
    if (LuaBridge* bridge = gameObject()->getComponent<LuaBridge>()) bridge->initLuaBridge();
    callMain();
}
