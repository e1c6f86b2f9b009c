// The framing channel's reassembly over the gateway frame codec, fed the way the socket feeds
// it: the first byte picks the chunk size, the rest arrives in chunks of at most 1,024 bytes.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "net/transport/belun_fragment.h"
#include "net/transport/channel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static auto fragment = std::make_shared<Morvek::BelunFragment>();
    Morvek::Channel::ReceiveState state(fragment);
    const std::size_t chunk = 1 + data[0] * 4;
    unsigned sum = 0;
    for (std::size_t at = 1; at < size; at += chunk) {
        int n = static_cast<int>(std::min(chunk, size - at));
        const std::uint8_t* bytes = data + at;
        Morvek::ByteSegment frame;
        std::exception_ptr ex;
        while (state.Input(bytes, n, frame, ex)) {
            bytes = nullptr;
            n = 0;
            for (int i = 0; i < frame.Count; ++i) sum += frame.data()[i];
        }
        if (ex) break;  // the channel disconnects here
    }
    return static_cast<int>(sum & 0);
}
