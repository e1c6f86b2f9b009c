// Start-up's part of the script host: the class registrations of every area for LuaBinder (in
// module order), the patch checker for LuaProxy, the panel proxy's script host and the resource
// manager's script collection.
#pragma once

#include <vector>

#include "script/lua_binder.h"

namespace Startup {

// The registrations in the order LuaBinder runs them.
std::vector<LuaBinder::Registration> scriptRegistrations();

void installScriptHost();

}  // namespace Startup
