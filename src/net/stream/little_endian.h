// The wire's byte order for the streams: the low n bytes of a value, least significant first.
#pragma once

#include <cstdint>

namespace Morvek {

inline void storeLittleEndian(std::uint8_t* p, std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline std::uint64_t loadLittleEndian(const std::uint8_t* p, int n) {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= std::uint64_t{p[i]} << (8 * i);
    return v;
}

}  // namespace Morvek
