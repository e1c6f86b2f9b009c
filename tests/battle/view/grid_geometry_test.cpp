/*
 * Checks the arithmetic between board offsets, cells and headings, and the debug component that
 * shows such a heading. A board has 8 by 8 cells numbered row * 8 + column, columns running along
 * +x and rows along -z, so offsets on the board have a negative z.
 */
#include "battle/view/grid_geometry.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "battle/view/test_dot.h"
#include "platform/engine/debug_draw.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"

namespace {

using GameSceneView::GridGeometry;

// The column is tested before the row: 255 means x is off the board, also when z is off too, and
// 254 means z alone is. Values just past an edge, such as x = -0.1, must round down and not to
// zero, or they would land in cell 0. With size 1.7, 1.8 gives column 1 and 3.5 gives row 2, so
// the cell is 2 * 8 + 1 = 17.
TEST(GridGeometryTest, Offset2Grid) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float size;
        glm::vec3 offset;
        int want;
    } cases[] = {
        {1, {-0.1f, 0, -0.5f}, 255}, {1, {0.5f, 0, 0.1f}, 254}, {1, {7.9f, 0, -7.9f}, 63},
        {1, {0.5f, 5, -0.5f}, 0},    {1, {-1, 0, 1}, 255},      {1, {8, 0, -0.5f}, 255},
        {1, {0.5f, 0, -8}, 254},     {1, {nan, 0, -0.5f}, 255}, {1, {0.5f, 0, inf}, 254},
        {1, {0.5f, 0, -inf}, 254},   {1, {1e30f, 0, 0}, 255},   {1, {0.5f, 0, -1e30f}, 254},
        {0, {0.5f, 0, -0.5f}, 255},  {0, {0, 0, 0}, 255},       {1.7f, {1.8f, 0, -3.5f}, 17},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GridGeometry::Offset2Grid(c.size, c.offset), c.want)
            << c.size << " (" << c.offset.x << ", " << c.offset.y << ", " << c.offset.z << ")";
}

TEST(GridGeometryTest, CellsAndOffsetsRoundTrip) {
    EXPECT_EQ(GridGeometry::Grid2Offset(1, 9), glm::vec3(1.5f, 0, -1.5f));
    EXPECT_EQ(GridGeometry::XY2Grid(1, 1), 9);
    for (float size : {1.f, 1.7f})
        for (int g = 0; g < 64; ++g) {
            auto cell = static_cast<std::uint8_t>(g);
            EXPECT_EQ(GridGeometry::Offset2Grid(size, GridGeometry::Grid2Offset(size, cell)), g) << size;
            EXPECT_EQ(GridGeometry::XY2Grid(static_cast<std::uint8_t>(g % 8), static_cast<std::uint8_t>(g / 8)), g);
        }
}

TEST(GridGeometryTest, OnlyTheOwnHalfIsValid) {
    for (int row = 0; row < 8; ++row) {
        glm::vec3 onRow = GridGeometry::Grid2Offset(1, GridGeometry::XY2Grid(3, static_cast<std::uint8_t>(row)));
        EXPECT_EQ(GridGeometry::IsValidOffset(1, onRow), row >= 4) << row;
    }
    // Both error codes are larger than 32, the first own cell, so a bare comparison with 32 would
    // accept them.
    EXPECT_FALSE(GridGeometry::IsValidOffset(1, {-1, 0, -7.5f}));  // 255
    EXPECT_FALSE(GridGeometry::IsValidOffset(1, {0.5f, 0, -9}));   // 254
}

// Directions need not have unit length, and a zero direction gives 90. The lengths near 3 and the
// tiny x probe rounding: an inverse cosine fed a value slightly beyond 1 would be NaN.
TEST(FacingAngleTest, ClockwiseFromPlusZ) {
    struct Case {
        glm::vec3 dir;
        float want;
    } cases[] = {
        {{1, 0, 0}, 90},   {{-1, 0, 0}, 270}, {{0, 0, -1}, 180},       {{0, 0, 1}, 0},         {{1, 0, 1}, 45},
        {{-1, 0, 1}, 315}, {{0, 0, 0}, 90},   {{0, 0, 3.0000002f}, 0}, {{1e-30f, 0, -1}, 180},
    };
    for (const auto& c : cases) {
        float a = GridGeometry::FacingAngle(c.dir);
        EXPECT_FALSE(std::isnan(a));
        EXPECT_NEAR(a, c.want, 1e-3f) << c.dir.x << " " << c.dir.z;
    }
}

TEST(TestDotTest, DrawsAndMeasuresOnlyWithATarget) {
    engine::World world;
    auto* dot = engine::GameObject::create("dot")->addComponent<GameSceneView::TestDot>();
    dot->Angle1 = 12;
    EXPECT_TRUE(engine::DebugDraw::drawOverlays().empty());
    EXPECT_EQ(dot->Angle1, 12);  // outputs keep their values

    engine::GameObject* to = engine::GameObject::create("to");
    to->transform()->setPosition({-2, 0, 0});
    dot->To = to;
    // Drawing is also what computes the outputs, so it has to run before they are read.
    auto lines = engine::DebugDraw::drawOverlays();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].to, glm::vec3(0, 0, 10));
    EXPECT_EQ(lines[0].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(lines[1].to, glm::vec3(-2, 0, 0));
    EXPECT_NEAR(dot->Angle1, 270, 1e-3f);
    EXPECT_NEAR(dot->Dot, 0, 1e-6f);
    // The direction is not normalised: a target 2 units away gives a cross product of length 2.
    EXPECT_EQ(dot->Cross, glm::vec3(0, 2, 0));
}

}  // namespace
