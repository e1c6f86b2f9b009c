// Morvek::BelunFragment: the gateway networks' frame codec. Outbound bodies above 100 bytes are
// Snappy-compressed; inbound bodies are unscrambled, then decompressed. The work buffers are
// allocated once: no per-frame allocation. No lock: Input/Receive run on the receive thread,
// Send on the sending thread; they use separate buffers, so one of each may run at a time.
#pragma once

#include <vector>

#include "net/transport/header.h"
#include "net/transport/i_fragment.h"

namespace Morvek {

class BelunFragment final : public API::Channel::IFragment {
public:
    static constexpr int MinCompressSizeValue = 106;

    BelunFragment();

    int MaxPackageSize() const override { return Header::MaxPacketSize; }
    int MinCompressSize() const { return MinCompressSizeValue; }
    bool UseEncrypt() const { return false; }

    // Every frame passes Input, Receive and Send once: they work on the header bytes directly,
    // as Header reads and fills them. They are inline so that a channel that knows its codec
    // calls them without a virtual call; Header's full path, out of line, is kept for
    // compressed or scrambled bodies.
    int Input(ByteSegment source, std::exception_ptr& ex) override {
        if (ex) ex = nullptr;
        if (source.Count < Header::HeadSize) return 0;
        std::uint8_t* p = source.data();
        const int length = p[0] | (p[1] << 8) | (p[2] << 16);
        // Below 2 the length cannot even hold the message id: the stream is misframed for good.
        if (length > Header::MaxPacketSize || length < 2) [[unlikely]]
            ex = Destroyed();
        // The header as the rest of the receive path reads it: the body length, the two flags.
        const auto body = static_cast<std::uint32_t>(length - 2);
        p[0] = static_cast<std::uint8_t>(body);
        p[1] = static_cast<std::uint8_t>(body >> 8);
        p[2] = static_cast<std::uint8_t>(body >> 16);
        p[3] &= 3;
        return length + 4;
    }
    ByteSegment Receive(ByteSegment source, std::exception_ptr& ex) override {
        if (ex) ex = nullptr;
        if (source.Count >= Header::HeadSize && (source.data()[3] & 3) == 0) return source;
        return ReceiveFull(source, ex);
    }
    ByteSegment Send(ByteSegment source, std::exception_ptr& ex) override {
        if (ex) ex = nullptr;
        if (source.Count >= Header::HeadSize && source.Count <= MinCompressSizeValue) {
            std::uint8_t* p = source.data();
            const int body = p[0] | (p[1] << 8) | (p[2] << 16);
            if (body <= source.ArrayLength() - source.Offset - Header::HeadSize) {
                const auto length = static_cast<std::uint32_t>(body + 2);
                p[0] = static_cast<std::uint8_t>(length);
                p[1] = static_cast<std::uint8_t>(length >> 8);
                p[2] = static_cast<std::uint8_t>(length >> 16);
                p[3] &= 1;                   // not scrambled
                ByteSegment frame = source;  // the window was checked above
                frame.Count = Header::HeadSize + body;
                return frame;
            }
        }
        return SendFull(source, ex);
    }

private:
    [[gnu::noinline, gnu::cold]] static std::exception_ptr Destroyed();
    [[gnu::noinline]] ByteSegment ReceiveFull(ByteSegment source, std::exception_ptr& ex);
    [[gnu::noinline]] ByteSegment SendFull(ByteSegment source, std::exception_ptr& ex);

    std::vector<std::uint8_t> receiveCompressBuffer;
    std::vector<std::uint8_t> sendCompressBuffer;
};

}  // namespace Morvek
