// Morvek::ByteSegment: a window (offset, count) of a byte array that somebody else owns. The
// whole array travels with it so that a callee can tell how far it may write. Construction
// checks that the window lies inside the array.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/runtime/errors.h"

namespace Morvek {

struct ByteSegment {
    std::span<std::uint8_t> Array;  // the whole array
    int Offset = 0;
    int Count = 0;

    ByteSegment() = default;
    ByteSegment(std::span<std::uint8_t> array, int offset, int count) : Array(array), Offset(offset), Count(count) {
        if (offset < 0 || count < 0 || static_cast<std::size_t>(offset) > array.size() ||
            static_cast<std::size_t>(count) > array.size() - static_cast<std::size_t>(offset))
            throw engine::ArgumentError("Offset and count do not describe a window of the array");
    }
    explicit ByteSegment(std::span<std::uint8_t> array) : ByteSegment(array, 0, static_cast<int>(array.size())) {}
    explicit ByteSegment(std::vector<std::uint8_t>& array) : ByteSegment(std::span<std::uint8_t>(array)) {}
    ByteSegment(std::vector<std::uint8_t>& array, int offset, int count)
        : ByteSegment(std::span<std::uint8_t>(array), offset, count) {}

    int ArrayLength() const { return static_cast<int>(Array.size()); }
    std::uint8_t* data() const { return Array.data() + Offset; }
    std::span<std::uint8_t> span() const {
        return Array.subspan(static_cast<std::size_t>(Offset), static_cast<std::size_t>(Count));
    }
    bool empty() const { return Count == 0; }
};

}  // namespace Morvek
