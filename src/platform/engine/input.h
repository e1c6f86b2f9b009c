// engine::Input: the pointer (mouse or first touch) of the current world, in screen pixels from
// the lower left corner, z 0. The platform sets it; tests set it directly.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Input {
public:
    static glm::vec3 mousePosition();
    static void setMousePosition(const glm::vec2& pixels);
};

}  // namespace engine
