/*
 * Trims, lower-cases and compares text by ASCII rules, and decodes one UTF-8 sequence at a time.
 * The trim functions return views into the caller's text, so that text must outlive them.
 */
#include "platform/runtime/text.h"

namespace engine::text {

std::string_view trimStart(std::string_view s, std::string_view set) {
    std::size_t b = s.find_first_not_of(set);
    // Text made only of set characters has no first character to keep and gives an empty view.
    return b == std::string_view::npos ? std::string_view() : s.substr(b);
}

std::string_view trimEnd(std::string_view s, std::string_view set) {
    std::size_t e = s.find_last_not_of(set);
    return e == std::string_view::npos ? std::string_view() : s.substr(0, e + 1);
}

std::string_view trim(std::string_view s, std::string_view set) { return trimEnd(trimStart(s, set), set); }

std::string asciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = asciiLower(c);
    return out;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

// i must be below s.size(), as the lead byte is read unchecked.
Utf8Step utf8At(std::string_view s, std::size_t i) {
    auto b = static_cast<unsigned char>(s[i]);
    Utf8Step bad{b, 1, false};
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return bad;
    // The mask keeps the lead byte's payload bits. For E2 82 AC, n is 3 and the mask 0x0F: 2, then
    // 0x82, then 0x20AC.
    char32_t cp = n == 1 ? b : b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return bad;
        cp = (cp << 6) | (c & 0x3F);
    }
    return {cp, n, true};
}

}  // namespace engine::text
