// engine::GL: the immediate buffer clear. Headless: every clear is recorded for tests.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct ClearRecord {
    bool clearDepth = false;
    bool clearColor = false;
    glm::vec4 color{0, 0, 0, 0};
    int64_t frame = 0;  // Time::frameCount() when it was issued
};

class GL {
public:
    static void clear(bool clearDepth, bool clearColor, const glm::vec4& color);
    // The recorded clears of the current world, oldest first (the last 64 kept).
    static const std::vector<ClearRecord>& clears();
    static int64_t clearCount();
};

}  // namespace engine
