// Morvek::Header: the 6-byte frame header (24-bit length, flags, 16-bit message id), parsed
// from and written into byte segments.
#pragma once

#include <cstdint>

#include "net/stream/byte_segment.h"

namespace Morvek {

class Header {
public:
    static constexpr int HeadSize = 6;
    static constexpr int MaxPacketSize = 65536;

    Header() = default;
    // Parses the six bytes at the segment's start; ArgumentError when it holds fewer.
    explicit Header(const ByteSegment& segment);

    // Writes the six header bytes at the segment's start and nothing else.
    void Fill(const ByteSegment& segment) const;

    int MsgId = 0;
    bool Compress = false;
    bool Encrypt = false;
    int BodyLength = 0;
    ByteSegment Body;
};

}  // namespace Morvek
