// engine::Rect: an axis-aligned rectangle by position and size (the engine's rectangle value).
#pragma once

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

}  // namespace engine
