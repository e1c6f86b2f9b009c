// LuaProxy: the script host's manager, on its own object "LuaProxy". startLuaVM adds the patch
// checker (made by the factory start-up installs), the bridge, the frame hook and the loader;
// getLuaTable makes script objects from class tables it caches by name; destroyLuaVM closes the
// VM, releases what the host holds of it and starts a fresh loader. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "foundation/vantor_singleton.h"
#include "platform/lua/ref.h"
#include "platform/runtime/value.h"

class LuaProxy : public VantorSingleton<LuaProxy> {
public:
    // Adds the patch checker to the host object; the hot-update area sits above this one. Kept by
    // the current world.
    using PatchCheckerFactory = std::function<void(engine::GameObject&)>;
    static void setPatchCheckerFactory(PatchCheckerFactory f);

    void startLuaVM();
    // A new object of the class table `name` (its "new" called with the table), or empty.
    lua::Table getLuaTable(const std::string& name);
    void removeLuaTable(const std::string& name);
    void callLuaFunction(const lua::Table& table, const std::string& funName, const engine::ValueList& args);
    void clearLuaTableDic();
    void destroyLuaVM();
    void run(float) {}

    const std::map<std::string, lua::Table>& luaTables() const { return luaTableDic; }

protected:
    void onInit() override {}
    void onUnInit() override {}

private:
    std::map<std::string, lua::Table> luaTableDic;
};
