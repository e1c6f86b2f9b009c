/*
 * Reads and writes the pointer position held by the current world, so each world has its own.
 */
#include "platform/engine/input.h"

#include "platform/engine/world.h"
#include "platform/engine/world_ops.h"

namespace engine {

glm::vec3 Input::mousePosition() { return World::current().internals().pointer; }
void Input::setMousePosition(const glm::vec2& p) { World::current().internals().pointer = {p.x, p.y, 0}; }

}  // namespace engine
