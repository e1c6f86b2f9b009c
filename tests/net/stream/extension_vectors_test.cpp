// The extension helpers that write and read vectors on byte streams.
#include <gtest/gtest.h>

#include "foundation/extension.h"
#include "net/stream/bytes_stream.h"

namespace {

// Each component is multiplied by 100 and stored as a signed 16-bit integer: -2.5 becomes -250, or
// 0xFF06, written as 06 FF.
TEST(ExtensionVectors, SixteenBitFixedPointLowByteFirst) {
    Morvek::BytesStream out;
    Extension::write(out, glm::vec3(1.25f, -2.5f, 3.0f));
    Extension::write(out, glm::vec2(0.5f, -0.5f));
    EXPECT_EQ(out.GetUsedBytes(), (engine::Bytes{0x7D, 0x00, 0x06, 0xFF, 0x2C, 0x01, 0x32, 0x00, 0xCE, 0xFF}));

    // No length or type is stored, so the vectors must be read in the order they were written.
    Morvek::BytesStream in(out.GetUsedBytes());
    EXPECT_EQ(Extension::readVector3(in), glm::vec3(1.25f, -2.5f, 3.0f));
    glm::vec2 v = Extension::readVector2(in);
    EXPECT_FLOAT_EQ(v.x, 0.5f);
    EXPECT_FLOAT_EQ(v.y, -0.5f);
}

}  // namespace
