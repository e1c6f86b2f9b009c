// The engine's scene classes (engine.Component, engine.GameObject, engine.Transform) for scripts.
// Every area that hands scene objects to scripts calls this first; only the first call registers,
// so the members scripts see do not depend on which area ran first.
#pragma once

#include "platform/lua/vm.h"

namespace lua {

void registerEngineClasses(Vm& vm);

}  // namespace lua
