/*
 * Connects the script layer to the rest of the client through hooks. installScriptHost stores the
 * module table in LuaBinder, a factory in LuaProxy, a host object in the UI layer and a collector
 * in ResourceManager; those classes call back later. The host object turns table lookups, field
 * writes and function calls from the UI into Lua operations, and finds its tables through the
 * LuaProxy singleton.
 */
#include "startup/script_host.h"

#include <memory>

#include "audio/audio_ctrl.h"
#include "battle/view/view_scripts.h"
#include "patches/patch_checker.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/lua/class.h"
#include "platform/lua/script_client.h"
#include "resources/resource_manager.h"
#include "script/lua_proxy.h"
#include "startup/script_registrations.h"
#include "ui/ui_script_host.h"
#include "ui/ui_scripts.h"

namespace Startup {

namespace {

// The panel proxy's view of the script host.
class ProxyScriptHost : public UI::UIScriptHost {
public:
    engine::ScriptRef getLuaTable(const std::string& className) override {
        lua::Table t = VantorSingleton<LuaProxy>::instance()->getLuaTable(className);
        // An invalid table becomes a null reference that the caller can test. Otherwise the handle
        // is copied into a shared object, since the UI side holds tables as ScriptRef and not as
        // lua::Table.
        if (!t.valid()) return nullptr;
        return std::make_shared<lua::Table>(t);
    }
    void removeLuaTable(const std::string& className) override {
        VantorSingleton<LuaProxy>::instance()->removeLuaTable(className);
    }
    void setField(const engine::ScriptRef& table, const std::string& key, const engine::ScriptRef& value) override {
        set(table, key, [&](lua_State* L) { lua::push(L, value); });
    }
    void setField(const engine::ScriptRef& table, const std::string& key, engine::GameObject* value) override {
        set(table, key, [&](lua_State* L) { lua::push(L, engine::Ref<engine::GameObject>(value)); });
    }
    void setField(const engine::ScriptRef& table, const std::string& key, engine::Transform* value) override {
        set(table, key, [&](lua_State* L) { lua::push(L, engine::Ref<engine::Transform>(value)); });
    }
    // False means that nothing was called: the reference is null, is not a Lua table, is no longer
    // valid, or has no such function. True says that the call was made, not what the function
    // returned.
    bool call(const engine::ScriptRef& table, const std::string& function, const engine::ScriptRef& arg) override {
        auto* t = dynamic_cast<lua::Table*>(table.get());
        if (!t || !t->valid()) return false;
        lua::Function fn = t->function(function);
        if (!fn.valid()) return false;
        fn.call<void>(arg);
        return true;
    }

private:
    template <class Push>
    static void set(const engine::ScriptRef& table, const std::string& key, Push push) {
        // dynamic_cast gives null both for a null reference and for an object that is not a
        // lua::Table, so those cases and an invalid table end here without a write and without a
        // report to the caller.
        auto* t = dynamic_cast<lua::Table*>(table.get());
        if (!t || !t->valid()) return;
        // Setting a field can raise a Lua error, for example from a __newindex metamethod, so the
        // stack work runs inside protect.
        lua::protect(t->state(), [&](lua_State* L) {
            t->push(L);
            push(L);
            // The stack now holds the table and then the value, which puts the table at -2.
            // lua_setfield removes the value and the pop below removes the table, so the stack
            // ends as it began.
            lua_setfield(L, -2, key.c_str());
            lua_pop(L, 1);
        });
    }
};

}  // namespace

// Some classes come before their base: Player in the global module derives from Morvek::Entity,
// which the Morvek module registers later. Where an entry builds its lua::Module itself, as for
// Patches, the module name stands twice and both must agree.
std::vector<LuaBinder::Registration> scriptRegistrations() {
    return {
        {"", &registerGlobalModule},
        {"Dunmere", &registerDunmereModule},
        {"Morvek", &registerMorvekModule},
        {"lua", &registerBindingModule},
        {"engine", &registerEngineModule},
        {"UI", [](lua::Vm& vm) { UI::registerScripts(vm); }},
        {"Patches", [](lua::Vm& vm) { Patches::PatchChecker::luaRegister(lua::Module(vm, "Patches")); }},
        {"engine.tween", &registerTweenModule},
        {"GameSceneView", [](lua::Vm& vm) { GameSceneView::registerScripts(vm); }},
        {"engine.runtime", &registerCallbackModule},
        {"engine.sound", &registerAudioCallbackModule},
    };
}

// Registers no class itself; it stores the hooks, so it has to run before LuaBinder goes through
// its table and before panels ask for their script host.
void installScriptHost() {
    LuaBinder::setRegistrations(scriptRegistrations());
    LuaProxy::setPatchCheckerFactory([](engine::GameObject& o) { o.addComponent<Patches::PatchChecker>(); });
    UI::UIScriptHost::install(std::make_shared<ProxyScriptHost>());
    ResourceManager::setScriptCollector([] {
        // Runs a full garbage collection cycle, which lets go of host objects that unreachable Lua
        // values still held. Without a main state there is nothing to collect and the call does
        // nothing.
        if (lua::Vm* vm = lua::ScriptClient::mainState()) lua_gc(vm->state(), LUA_GCCOLLECT);
    });
}

}  // namespace Startup
