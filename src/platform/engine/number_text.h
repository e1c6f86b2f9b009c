// Shortest round-trip text of a float, for the recorders' lines.
#pragma once

#include <charconv>
#include <string>

namespace engine {

inline std::string numberText(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace engine
