// Morvek::BelunPacker: the gateway networks' packer. A packet becomes a frame (header, then the
// body through the policy) in the packer's own 65,536-byte buffer; the result is valid until the
// next Packed, so the network packs and sends under a lock on the packer. Unpacked runs on the
// receive thread and touches neither that buffer nor the packing chain.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "net/messages/packer_policy.h"
#include "net/rpc/plugins.h"

namespace Morvek {

class BelunPacker : public API::Network::IPacker {
public:
    // ArgumentNullError "packerPolicy" when policy is null.
    explicit BelunPacker(std::shared_ptr<IPackerPolicy> packerPolicy);

    // A new RpcRequest with the next process-wide request id (the first is 1).
    std::shared_ptr<API::Network::IRpcRequest> Rpc(const std::string& method, const engine::ValueList& args) override;
    ByteSegment Packed(const engine::Value& packet) override;
    // The message of a received frame; nil for the catalogue-synchronisation message, which
    // is applied to the catalogue instead.
    engine::Value Unpacked(ByteSegment packet) override;

    static std::atomic<std::int32_t> rpcIdIncreased;

private:
    std::vector<std::uint8_t> sentBuffer;
    std::shared_ptr<IPackerPolicy> packerPolicy;
};

}  // namespace Morvek
