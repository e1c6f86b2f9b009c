// UI::UIScriptHost: what the panel proxy needs of the script host: a new object of a script
// class (its "new" called with the class table), forgetting a cached class, fields written into
// a script object and its functions called by name. The script host fills the slot at start-up;
// handles it gave out before a VM restart are inert (their calls do nothing).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/runtime/value.h"

namespace UI {

class UIScriptHost {
public:
    virtual ~UIScriptHost() = default;

    // A new object of the class table of that name, or null after the host logged why.
    virtual engine::ScriptRef getLuaTable(const std::string& className) = 0;
    virtual void removeLuaTable(const std::string& className) = 0;
    virtual void setField(const engine::ScriptRef& table, const std::string& key, const engine::ScriptRef& value) = 0;
    virtual void setField(const engine::ScriptRef& table, const std::string& key, engine::GameObject* value) = 0;
    virtual void setField(const engine::ScriptRef& table, const std::string& key, engine::Transform* value) = 0;
    // Calls table[function](arg) when it is a function (releasing the function handle after the
    // call); false when there is none. Script errors propagate.
    virtual bool call(const engine::ScriptRef& table, const std::string& function, const engine::ScriptRef& arg) = 0;

    // The host of the current world, or null.
    static UIScriptHost* current() { return engine::findService<UIScriptHost>(); }
    static void install(std::shared_ptr<UIScriptHost> host) {
        engine::Services& services = engine::World::current().services();
        if (host) services.put(std::move(host));
        else services.reset<UIScriptHost>();
    }
};

}  // namespace UI
