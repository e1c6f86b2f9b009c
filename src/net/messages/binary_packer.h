// Morvek::BinaryPacker and Morvek::ProtobufPacker: the filters of the two body encodings. Each
// takes the packages whose catalogue entry has its own type and passes every other one on.
#pragma once

#include "net/messages/packer_policy.h"

namespace Morvek {

class BinaryPacker {
public:
    // The body written by the message's marshal; InvalidCastError for a non-binary packet.
    static ByteSegment Packed(SentPackage packet, const PackerPolicy::PackedChain::NextFn& next);
    // A new message filled by unMarshal; bytes left unread are ignored.
    static engine::Value Unpacked(ReceivePackage packet, const PackerPolicy::UnpackedChain::NextFn& next);
    // A new, empty message object of the entry's kind, or nil.
    static engine::Value Generate(const std::shared_ptr<IMsgInfo>& msgInfo);
};

class ProtobufPacker {
public:
    static ByteSegment Packed(SentPackage packet, const PackerPolicy::PackedChain::NextFn& next);
    static engine::Value Unpacked(ReceivePackage packet, const PackerPolicy::UnpackedChain::NextFn& next);
};

}  // namespace Morvek
