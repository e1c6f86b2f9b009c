// The first scene of a run, which the engine builds before any script: the install folder's
// "Main.unity" when there is one (the object with Main, "UIRoot" with its canvas and camera),
// else one object with Main. Component types are registered first, so that the scene may name
// any of them.
#pragma once

#include <string>

namespace engine {
class World;
}

namespace Startup {

// Every component type that content or scripts may name, the start-up's own Main included.
// Idempotent.
void registerComponentTypes();

// Builds the scene "Main" in world from installPath's "Main.unity"; false (logged) when the file is
// there but cannot be read, in which case the scene holds only the object with Main.
bool buildFirstScene(engine::World& world, const std::string& installPath);

}  // namespace Startup
