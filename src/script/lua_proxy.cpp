/*
 * Assembles the script components on the host object, hands out script objects and takes the VM
 * down again. Class tables are cached by name on first use, and the cached handles belong to the
 * running VM, so destroyLuaVM drops them together with it. A restart replaces only the loader; the
 * bridge and the updator stay on the object.
 */
#include "script/lua_proxy.h"

#include "foundation/tdebug.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/lua/looper.h"
#include "platform/lua/script_client.h"
#include "platform/lua/script_file_loader.h"
#include "resources/resource_manager.h"
#include "script/lua_ab_loader.h"
#include "script/lua_bridge.h"
#include "script/lua_loader.h"
#include "script/lua_updator.h"

namespace {

// Gives the factory a type of its own, which is the key findService looks it up by.
struct PatchCheckerSlot {
    LuaProxy::PatchCheckerFactory make;
};

}  // namespace

void LuaProxy::setPatchCheckerFactory(PatchCheckerFactory f) {
    engine::World::current().services().set(PatchCheckerSlot{std::move(f)});
}

void LuaProxy::startLuaVM() {
    engine::GameObject* host = gameObject();
    if (!host || !host->alive()) return;
    // Without an installed factory, or with an empty one, start-up simply goes on without a
    // checker.
    if (const PatchCheckerSlot* slot = engine::findService<PatchCheckerSlot>(); slot && slot->make) slot->make(*host);
    host->addComponent<LuaBridge>();
    host->addComponent<LuaUpdator>();
    // The loader's startLua looks up the bridge on this same object, so the bridge has to be there
    // by then.
    host->addComponent<LuaLoader>();
}

lua::Table LuaProxy::getLuaTable(const std::string& name) {
    lua::Table cls;
    if (auto it = luaTableDic.find(name); it != luaTableDic.end()) {
        cls = it->second;
    } else {
        lua::Vm* vm = lua::ScriptClient::mainState();
        if (vm) cls = vm->table(name);
        if (!cls.valid()) {
            TDebug::logError("get lua table error,name=={0}", name);
            return {};
        }
        // Only valid tables get here, so a name that failed is looked up again on the next call.
        luaTableDic[name] = cls;
    }
    lua::Function ctor = cls.function("new");
    if (!ctor.valid()) {
        TDebug::logError("there is no contruct function in luaTable=={0}", name);
        return {};
    }
    // The cache holds the class, not its objects: two calls with one name run "new" twice.
    lua::Table object = ctor.call<lua::Table>(cls);
    if (object.empty()) throw lua::ScriptError("new of luaTable " + name + " returned no table");
    return object;
}

void LuaProxy::removeLuaTable(const std::string& name) {
    if (name.empty()) {
        TDebug::logError("removeLuaTable name is null");
        return;
    }
    luaTableDic.erase(name);
}

void LuaProxy::callLuaFunction(const lua::Table& table, const std::string& funName, const engine::ValueList& args) {
    if (!table.valid()) {
        TDebug::logError("callLuaFunction luatable is nil");
        return;
    }
    lua::Function fn = table.function(funName);
    if (!fn.valid()) {
        TDebug::logError("callLuaFunction fun does not exsit");
        return;
    }
    fn.call(args);
}

void LuaProxy::clearLuaTableDic() { luaTableDic.clear(); }

void LuaProxy::destroyLuaVM() {
    engine::GameObject* host = gameObject();
    // A dead host counts as none: the table cache is still emptied, but no component is touched.
    if (host && !host->alive()) host = nullptr;
    // 1. Closing first is safe: every handle into the old VM goes inert with it.
    if (host)
        if (auto* client = host->getComponent<lua::ScriptClient>())
            if (lua::Vm* vm = client->vm()) vm->close();
    // 2.
    clearLuaTableDic();
    if (!host) return;
    // 3.
    if (auto* bridge = host->getComponent<LuaBridge>()) bridge->destroyLuaBridge();
    // 4. The registrations point into the archives unloaded here.
    if (auto* ab = host->getComponent<LuaABLoader>()) {
        ab->removeAllAssetbundles(true);
        ab->clearCache();
        // Cleared in the same branch as the unloading, so the file loader keeps no registration
        // for a removed archive.
        lua::ScriptFileLoader::instance().clearBundles();
        // The exists() test keeps teardown from creating a resource manager just to clear its
        // cache.
        if (VantorSingleton<ResourceManager>::exists()) VantorSingleton<ResourceManager>::instance()->clearFileCache();
    }
    // 5.
    if (auto* updator = host->getComponent<LuaUpdator>()) updator->clearAll();
    // 6.
    if (auto* loader = host->getComponent<LuaLoader>()) engine::destroyNow(loader);
    if (auto* looper = host->getComponent<lua::Looper>()) engine::destroyNow(looper);
    // Added after the old loader is destroyed, so a lookup by type finds the new one. Its start
    // then runs the whole load sequence again.
    host->addComponent<LuaLoader>();
}
