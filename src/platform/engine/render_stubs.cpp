/*
 * Rewrites a projection's depth row, and its y row for texture targets, leaving x and w unchanged.
 */
#include "platform/engine/render_stubs.h"

namespace engine {

glm::mat4 gpuProjection(const glm::mat4& projection, bool intoTexture) {
    glm::mat4 m = projection;
    // glm is column-major: m[c][r].
    for (int c = 0; c < 4; ++c) {
        // A depth of -w becomes 0, and a depth of w stays w.
        m[c][2] = (projection[c][2] + projection[c][3]) * 0.5f;
        if (intoTexture) m[c][1] = -projection[c][1];
    }
    return m;
}

}  // namespace engine
