// engine::Debug lines: drawn only while the debug overlays are drawn. DebugDraw::drawOverlays
// (the editor's part; tests call it) runs onDrawGizmos of every active, enabled component and
// keeps the lines they drew; lines drawn at any other time are dropped. Main thread only.
#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct DebugLine {
    glm::vec3 from;
    glm::vec3 to;
    glm::vec4 color;
};

class Debug {
public:
    static void drawLine(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color);
};

class DebugDraw {
public:
    // One overlay draw; gives the lines drawn during it.
    static std::vector<DebugLine> drawOverlays();
};

}  // namespace engine
