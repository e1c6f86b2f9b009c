#include "script/lua_proxy.h"

#include "platform/engine/game_object.h"

void LuaProxy::startLuaVM() {
    if (!gameObject() || !gameObject()->alive()) return;
    // The patch checker, the script bridge, the frame hook and the script loader are added
    // here in that order; none of them is part of the client yet.
}
