/*
 * Checks the conversion of a projection matrix from depth -1..1 to 0..1, with an optional vertical
 * flip.
 */
#include "platform/engine/render_stubs.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "support/matrix_rows.h"

namespace {

using testsupport::rows;

TEST(GpuProjection, DepthToUnitRangeAndTextureFlip) {
    glm::mat4 p = rows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    // The third row becomes the mean of the third and fourth, as in (9 + 13) / 2 = 11, which maps
    // depth d to (d + 1) / 2.
    EXPECT_EQ(engine::gpuProjection(p, false), rows({1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 13, 14, 15, 16}));
    // The flip negates the second row, and so y; depth is untouched.
    EXPECT_EQ(engine::gpuProjection(p, true), rows({1, 2, 3, 4, -5, -6, -7, -8, 11, 12, 13, 14, 13, 14, 15, 16}));

    // a perspective's near and far planes land on depth 0 and 1
    glm::mat4 g = engine::gpuProjection(glm::perspective(glm::radians(60.f), 1.f, 1.f, 11.f), true);
    // The camera looks along -z, so the near plane at 1 and the far plane at 11 are z = -1 and z =
    // -11.
    for (auto [z, depth] : {std::pair{-1.f, 0.f}, {-11.f, 1.f}}) {
        glm::vec4 c = g * glm::vec4(0, 0, z, 1);
        EXPECT_NEAR(c.z / c.w, depth, 1e-6f) << z;
    }
}

}  // namespace
