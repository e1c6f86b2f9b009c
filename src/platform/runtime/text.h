// Small text helpers written once for the whole tree: ASCII trimming and lower-casing, and one
// lenient UTF-8 step. Pure functions; thread-safe.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::text {

inline constexpr std::string_view kAsciiSpace = " \t\r\n\v\f";

// s without its leading and trailing characters of set.
std::string_view trim(std::string_view s, std::string_view set = kAsciiSpace);
std::string_view trimStart(std::string_view s, std::string_view set = kAsciiSpace);
std::string_view trimEnd(std::string_view s, std::string_view set = kAsciiSpace);

// A to Z become a to z; every other byte stays.
constexpr char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
std::string asciiLower(std::string_view s);
// a and b equal but for the case of A to Z.
bool equalsIgnoreCase(std::string_view a, std::string_view b);

// The UTF-8 sequence at s[i], judged by its lead byte and continuation bytes only (overlong
// forms and surrogates pass). A byte that starts no whole sequence is one byte, not valid, and
// reads as its own value.
struct Utf8Step {
    char32_t codePoint = 0;
    std::size_t bytes = 1;
    bool valid = false;
    // UTF-16 units: two outside the basic plane, one for a byte that is not valid.
    int utf16Units() const { return valid && bytes == 4 ? 2 : 1; }
};
Utf8Step utf8At(std::string_view s, std::size_t i);

}  // namespace engine::text
