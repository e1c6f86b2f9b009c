// engine::Color: an RGBA colour, components 0..1 (the engine's colour value).
#pragma once

namespace engine {

struct Color {
    float r = 0, g = 0, b = 0, a = 0;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    bool operator==(const Color&) const = default;
};

}  // namespace engine
