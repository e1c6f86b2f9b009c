// Morvek::BelunFragment: the gateway networks' frame codec. Outbound bodies above 100 bytes are
// Snappy-compressed; inbound bodies are unscrambled, then decompressed. The work buffers are
// allocated once: no per-frame allocation. No lock: Input/Receive run on the receive thread,
// Send on the sending thread; they use separate buffers, so one of each may run at a time.
#pragma once

#include <vector>

#include "net/transport/header.h"
#include "net/transport/i_fragment.h"

namespace Morvek {

class BelunFragment : public API::Channel::IFragment {
public:
    static constexpr int MinCompressSizeValue = 106;

    BelunFragment();

    int MaxPackageSize() const override { return Header::MaxPacketSize; }
    int MinCompressSize() const { return MinCompressSizeValue; }
    bool UseEncrypt() const { return false; }

    int Input(ByteSegment source, std::exception_ptr& ex) override;
    ByteSegment Receive(ByteSegment source, std::exception_ptr& ex) override;
    ByteSegment Send(ByteSegment source, std::exception_ptr& ex) override;

private:
    [[gnu::noinline]] ByteSegment ReceiveFull(ByteSegment source, std::exception_ptr& ex);
    [[gnu::noinline]] ByteSegment SendFull(ByteSegment source, std::exception_ptr& ex);

    std::vector<std::uint8_t> receiveCompressBuffer;
    std::vector<std::uint8_t> sendCompressBuffer;
};

}  // namespace Morvek
