/*
 * Turns six header bytes into fields and back, low byte first. The constructor and Fill mirror
 * each other, so a change to the byte layout in one needs the same change in the other.
 */
#include "net/transport/header.h"

namespace Morvek {

Header::Header(const ByteSegment& segment) {
    if (segment.Count < HeadSize) throw engine::ArgumentError("Segment is shorter than a header");
    const std::uint8_t* p = segment.data();
    // Bytes 0x34, 0x12, 0x01 give 0x011234, which is 70196.
    BodyLength = p[0] | (p[1] << 8) | (p[2] << 16);
    Compress = (p[3] & 1) != 0;
    Encrypt = (p[3] & 2) != 0;
    MsgId = p[4] | (p[5] << 8);
    Body = ByteSegment(segment.Array, segment.Offset + HeadSize, segment.Count - HeadSize);
}

void Header::Fill(const ByteSegment& segment) const {
    // Room is measured to the array's end; Count plays no part.
    if (segment.ArrayLength() - segment.Offset < HeadSize)
        throw engine::ArgumentError("No room for a header in the segment's array");
    std::uint8_t* p = segment.data();
    auto len = static_cast<std::uint32_t>(BodyLength);
    auto id = static_cast<std::uint32_t>(MsgId);
    p[0] = static_cast<std::uint8_t>(len);
    p[1] = static_cast<std::uint8_t>(len >> 8);
    p[2] = static_cast<std::uint8_t>(len >> 16);
    p[3] = static_cast<std::uint8_t>((Compress ? 1 : 0) | (Encrypt ? 2 : 0));
    p[4] = static_cast<std::uint8_t>(id);
    p[5] = static_cast<std::uint8_t>(id >> 8);
}

}  // namespace Morvek
