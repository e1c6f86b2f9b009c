// GameSceneView::GridGeometry: the cell rules of a board, pure functions of the cell size.
// cell = column + Width x row; in a board's frame (from its "Origin" bind point) the centre of
// column c, row r lies at (size x (c + 0.5), 0, -size x (r + 0.5)). 255 marks a column outside
// the board, 254 a row outside it; cells 32..63 are the local player's own half.
#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

namespace GameSceneView {

struct GridGeometry {
    static constexpr std::uint8_t Width = 8;
    static constexpr std::uint8_t Height = 8;
    static constexpr std::uint8_t GridCount = Width * Height;
    static constexpr std::uint8_t HalfGridCount = GridCount / 2;
    static constexpr std::uint8_t OutsideColumn = 255;
    static constexpr std::uint8_t OutsideRow = 254;

    static std::uint8_t XY2Grid(std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>(x + y * Width); }
    static glm::vec3 Grid2Offset(float gridSize, std::uint8_t gridIdx);
    // The column is tested first. NaN, infinities and huge values fall outside the board
    // (a zero cell size makes every offset huge or NaN).
    static std::uint8_t Offset2Grid(float gridSize, const glm::vec3& offset);
    // The local player's own half.
    static bool IsSelfHalf(std::uint8_t gridIdx) { return gridIdx >= HalfGridCount && gridIdx < GridCount; }
    static bool IsValidOffset(float gridSize, const glm::vec3& offset) {
        return IsSelfHalf(Offset2Grid(gridSize, offset));
    }

    // The facing angle of a direction on the board in degrees, 0 <= angle < 360, measured clockwise
    // seen from above from +z (positive x gives 0..180); a zero or non-finite direction gives 90.
    static float FacingAngle(const glm::vec3& direction);
};

}  // namespace GameSceneView
