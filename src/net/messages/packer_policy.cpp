/*
 * Runs a message body through the packing or unpacking filter chain, with a final step that throws
 * when no filter takes the message.
 */
#include "net/messages/packer_policy.h"

namespace Morvek {
namespace {

// Being noreturn lets the lambdas below promise a value without returning one.
[[noreturn]] void noProcessor(const std::shared_ptr<IMsgInfo>& info) {
    if (info) throw engine::NotSupportedError("No suitable protocol processor for [" + info->Name() + "]");
    throw engine::NotSupportedError("No suitable protocol processor , sent model or unknow msgId");
}

}  // namespace

void PackerPolicy::Packed(ByteSegment& buffer, const std::shared_ptr<IMsgInfo>& msgInfo, const engine::Value& packet) {
    // The caller's segment is assigned after the chain returns, so a throw leaves its bounds
    // unchanged.
    buffer = packedPolicy.Do(SentPackage{msgInfo, packet, buffer},
                             [](SentPackage p) -> ByteSegment { noProcessor(p.MsgInfo); });
}

engine::Value PackerPolicy::Unpacked(const std::shared_ptr<IMsgInfo>& msgInfo, ByteSegment buffer) {
    return unpackedPolicy.Do(ReceivePackage{msgInfo, buffer},
                             [](ReceivePackage p) -> engine::Value { noProcessor(p.MsgInfo); });
}

// Returns the policy itself, so that additions can be chained.
PackerPolicy& PackerPolicy::AddPackedPolicy(PackedChain::Filter filter) {
    packedPolicy.Add(std::move(filter));
    return *this;
}

PackerPolicy& PackerPolicy::AddUnpackedPolicy(UnpackedChain::Filter filter) {
    unpackedPolicy.Add(std::move(filter));
    return *this;
}

}  // namespace Morvek
