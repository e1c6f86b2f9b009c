// The engine's module for scripts, "engine": its scene, rendering, input, application and
// settings classes, the callback constructors of its delegates, and the nested "engine.ui" (the
// UI toolkit's controls) and "engine.EventSystems" (pointer event data and the event system).
// Includes the scene classes of engine_classes.h. Only the first call registers, so any area may
// call it before handing engine objects to scripts.
#pragma once

#include "platform/lua/vm.h"

namespace lua {

void registerEngineModule(Vm& vm);

}  // namespace lua
