// The tween module for scripts, "engine.tween": the tween manager's statics (value, move, scale
// and rotation tweens, sequences), tweens and sequences, the rotate modes and ease ids, the tween
// callback, and in "engine.tween.core" the getter and setter callbacks of the tweened value types.
// Only the first call registers.
#pragma once

#include "platform/lua/vm.h"

namespace lua {

void registerTweenModule(Vm& vm);

}  // namespace lua
