// Received bytes as a channel sees them: frames measured by Input, decoded by Receive, then
// unpacked into message objects by the gateway packer.
#include <cstdint>
#include <cstring>
#include <vector>

#include "net/messages/binary_packer.h"
#include "net/messages/msg_service.h"
#include "net/rpc/belun_packer.h"
#include "net/stream/event_center.h"
#include "net/transport/belun_fragment.h"

namespace {

struct Setup {
    Setup() {
        Morvek::EventCenter::recordMainThread();  // "MsgSyncRet" is delivered at once, to nobody
        auto policy = std::make_shared<Morvek::PackerPolicy>();
        policy->AddUnpackedPolicy(&Morvek::BinaryPacker::Unpacked).AddUnpackedPolicy(&Morvek::ProtobufPacker::Unpacked);
        packer = std::make_unique<Morvek::BelunPacker>(policy);
    }
    Morvek::BelunFragment fragment;
    std::unique_ptr<Morvek::BelunPacker> packer;
    std::vector<std::uint8_t> stream = std::vector<std::uint8_t>(Morvek::Header::MaxPacketSize * 2);
    std::vector<std::uint8_t> frame = std::vector<std::uint8_t>(Morvek::Header::MaxPacketSize);
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup s;
    if (size > s.stream.size()) return 0;
    // A fresh catalogue per input: an id map applied by one input does not leak into the next.
    Morvek::MsgService::Create();
    Morvek::MsgService::manager()->AddMsgDefined(2000, "ReplayData");
    Morvek::MsgService::manager()->AddMsgDefined(2001, "CheckerBoardInfo");
    if (size) std::memcpy(s.stream.data(), data, size);
    std::size_t pos = 0;
    while (pos < size) {
        std::exception_ptr ex;
        Morvek::ByteSegment rest(s.stream, static_cast<int>(pos), static_cast<int>(size - pos));
        const int length = s.fragment.Input(rest, ex);
        if (ex || length == 0 || static_cast<std::size_t>(length) > size - pos || length > s.fragment.MaxPackageSize())
            break;
        std::memcpy(s.frame.data(), s.stream.data() + pos, static_cast<std::size_t>(length));
        pos += static_cast<std::size_t>(length);
        Morvek::ByteSegment decoded = s.fragment.Receive(Morvek::ByteSegment(s.frame, 0, length), ex);
        if (ex) continue;
        try {
            s.packer->Unpacked(decoded);
        } catch (const std::exception&) {}
    }
    return 0;
}
