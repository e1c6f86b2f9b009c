// Shortest round-trip text of a float, for the recorders' lines.
#pragma once

#include <charconv>
#include <string>
#include <string_view>

namespace engine {

// The same text written into a caller's buffer (ints as std::to_string writes them).
template <class T>
std::string_view numberText(char (&buf)[32], T v) {
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return {buf, static_cast<size_t>(r.ptr - buf)};
}

inline std::string numberText(float v) {
    char buf[32];
    return std::string(numberText(buf, v));
}

}  // namespace engine
