// engine::Ray: an origin and a unit direction in world space.
#pragma once

#include <glm/glm.hpp>

namespace engine {

struct Ray {
    glm::vec3 origin{0, 0, 0};
    glm::vec3 direction{0, 0, 1};
    glm::vec3 getPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
