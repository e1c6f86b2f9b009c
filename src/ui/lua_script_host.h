// UI::LuaScriptHost: the panel proxy's script host over a Lua VM. A class is the global table of
// its name; an object is what the class's "new" returns when called with the class table.
// Class tables are cached by name until removeLuaTable. Handles it gave out go inert when the VM
// closes. Lines go to the platform log. Main thread only.
#pragma once

#include <map>
#include <string>

#include "platform/lua/ref.h"
#include "ui/ui_script_host.h"

namespace lua {
class Vm;
}

namespace UI {

class LuaScriptHost : public UIScriptHost {
public:
    explicit LuaScriptHost(lua::Vm& vm) : vm_(vm) {}

    engine::ScriptRef getLuaTable(const std::string& className) override;
    void removeLuaTable(const std::string& className) override { classes_.erase(className); }
    void setField(const engine::ScriptRef& table, const std::string& key, const engine::ScriptRef& value) override;
    void setField(const engine::ScriptRef& table, const std::string& key, engine::GameObject* value) override;
    void setField(const engine::ScriptRef& table, const std::string& key, engine::Transform* value) override;
    bool call(const engine::ScriptRef& table, const std::string& function, const engine::ScriptRef& arg) override;

private:
    template <class T>
    void set(const engine::ScriptRef& table, const std::string& key, const T& value);

    lua::Vm& vm_;
    std::map<std::string, lua::Table> classes_;
};

}  // namespace UI
