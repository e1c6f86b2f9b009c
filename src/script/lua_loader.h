// LuaLoader: the script client of the host object. Its creation step makes and binds the VM and
// switches the script-file loader to archive mode; its first frame hands over to the LuaABLoader,
// which registers the script archives and calls startLua: "Main.lua", the bridge's handlers, Main.
#pragma once

#include "platform/lua/script_client.h"

class LuaLoader : public lua::ScriptClient {
public:
    void startLua();
    void loadLuaAB();

protected:
    void awake() override;
    void start() override;
    void bind(lua::Vm& vm) override;
};
