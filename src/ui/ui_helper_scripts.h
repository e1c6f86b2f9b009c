// Registers UIHelper for scripts (global module, every operation); and the platform classes its
// operations take, which the engine's module holds (platform/lua/engine_module.h).
#pragma once

namespace lua {
class Vm;
}

namespace UI {

void registerUIHelper(lua::Vm& vm);
void registerUIHelperPlatformClasses(lua::Vm& vm);

}  // namespace UI
