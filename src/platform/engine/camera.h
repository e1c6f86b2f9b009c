// engine::Camera: a perspective camera at its object's world position and rotation, looking along
// its local +z, with a vertical field of view in degrees. The screen is the application's.
#pragma once

#include <glm/vec3.hpp>

#include "platform/engine/component.h"

namespace engine {

class Camera : public Component {
public:
    float fieldOfView = 60.f;

    // The first active and enabled camera whose object is tagged "MainCamera", or null.
    static Camera* main();

    // x, y in screen pixels from the lower left corner; z the distance along the view axis.
    // A point in the camera's own plane (z == 0) gives infinite x and y.
    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
};

}  // namespace engine
