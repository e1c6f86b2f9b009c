// LuaProxy: the script host's manager, on its own object "LuaProxy". Its hooks are empty:
// creating it only makes the object and component, terminating it only clears its flag.
#pragma once

#include "foundation/vantor_singleton.h"

class LuaProxy : public VantorSingleton<LuaProxy> {
public:
    // Adds the script host's components to this manager's own object, which starts the scripts.
    void startLuaVM();
};
