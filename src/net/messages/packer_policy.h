// Morvek::IPackerPolicy and Morvek::PackerPolicy: the body encoding of a message, chosen by two
// filter chains, one for packing and one for unpacking. Each chain serves one thread at a time
// (packing under the packer lock, unpacking on the receive thread).
#pragma once

#include "net/messages/filter_chain.h"
#include "net/messages/packages.h"

namespace Morvek {

class IPackerPolicy {
public:
    virtual ~IPackerPolicy() = default;
    // Writes the body into buffer and narrows buffer to the bytes written.
    virtual void Packed(ByteSegment& buffer, const std::shared_ptr<IMsgInfo>& msgInfo, const engine::Value& packet) = 0;
    virtual engine::Value Unpacked(const std::shared_ptr<IMsgInfo>& msgInfo, ByteSegment buffer) = 0;
};

class PackerPolicy : public IPackerPolicy {
public:
    using PackedChain = FilterChain<SentPackage, ByteSegment>;
    using UnpackedChain = FilterChain<ReceivePackage, engine::Value>;

    void Packed(ByteSegment& buffer, const std::shared_ptr<IMsgInfo>& msgInfo, const engine::Value& packet) override;
    engine::Value Unpacked(const std::shared_ptr<IMsgInfo>& msgInfo, ByteSegment buffer) override;

    PackerPolicy& AddPackedPolicy(PackedChain::Filter filter);
    PackerPolicy& AddUnpackedPolicy(UnpackedChain::Filter filter);

private:
    PackedChain packedPolicy;
    UnpackedChain unpackedPolicy;
};

}  // namespace Morvek
