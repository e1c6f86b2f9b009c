/*
 * Encodes and decodes message bodies as filters of the packer policy's chains, one pair for each
 * encoding. A filter looks at the catalogue type first and hands the package to next when it is
 * not its own. Packing writes straight into the caller's window and returns a segment over that
 * same array, so the result lasts only until the buffer is reused. Unpacking makes an empty
 * message from the catalogue entry and fills it from the body.
 */
#include "net/messages/binary_packer.h"

#include <google/protobuf/message.h>

#include "net/messages/i_msg.h"
#include "net/stream/mm_stream.h"

namespace Morvek {
namespace {

// A missing entry matches neither type, so such a package falls through both filters to whatever
// ends the chain.
bool isType(const std::shared_ptr<IMsgInfo>& info, MsgTypes type) { return info && info->MsgType() == type; }

}  // namespace

// The streams only wrap the caller's buffers, so each call makes its own on the stack: nested
// unpacking (a response whose result is itself a message) cannot disturb an outer stream.
ByteSegment BinaryPacker::Packed(SentPackage packet, const PackerPolicy::PackedChain::NextFn& next) {
    if (!isType(packet.MsgInfo, MsgTypes::Binary)) return next(std::move(packet));
    auto msg = packet.Packet.object<IMsg>();
    if (!msg) throw engine::InvalidCastError("Packet of [" + packet.MsgInfo->Name() + "] is not a binary message");
    const ByteSegment& window = packet.SentBuffer;
    MMStream sentStream;
    sentStream.Reset(window.Array, window.Offset, window.Count);
    msg->marshal(sentStream);
    // WPos is a position in the whole array, not in the window: with Offset 16 and 10 bytes
    // written it is 26, and the segment's length is 26 - 16 = 10.
    return ByteSegment(window.Array, window.Offset, sentStream.WPos - window.Offset);
}

engine::Value BinaryPacker::Unpacked(ReceivePackage packet, const PackerPolicy::UnpackedChain::NextFn& next) {
    if (!isType(packet.MsgInfo, MsgTypes::Binary)) return next(std::move(packet));
    engine::Value value = Generate(packet.MsgInfo);
    auto msg = value.object<IMsg>();
    // Covers both a nil from Generate and an object that is not an IMsg.
    if (!msg) throw engine::NotSupportedError("Can not generate protocol [" + packet.MsgInfo->Name() + "]");
    MMStream receiveStream;
    receiveStream.Reset(packet.Body.Array, packet.Body.Offset, packet.Body.Count);
    msg->unMarshal(receiveStream);
    return value;
}

// The entry's own generate function wins over the type's Construct; nil comes back when neither is
// there, and Unpacked turns that into an error.
engine::Value BinaryPacker::Generate(const std::shared_ptr<IMsgInfo>& msgInfo) {
    if (!msgInfo) return {};
    if (MsgGenerateFn generate = msgInfo->Generate()) return generate();
    if (const MsgTypeInfo* type = msgInfo->ProtocolType(); type && type->Construct) return type->Construct();
    return {};
}

ByteSegment ProtobufPacker::Packed(SentPackage packet, const PackerPolicy::PackedChain::NextFn& next) {
    if (!isType(packet.MsgInfo, MsgTypes::Protobuf)) return next(std::move(packet));
    const engine::ProtoPtr* msg = packet.Packet.proto();
    if (!msg) throw engine::InvalidCastError("Packet of [" + packet.MsgInfo->Name() + "] is not a protocol record");
    const ByteSegment& window = packet.SentBuffer;
    const std::size_t size = (*msg)->ByteSizeLong();
    // Checked first so that a full window gets its own error, apart from a failed serialization.
    // It also bounds size by Count, which makes the later casts to int lossless.
    if (size > static_cast<std::size_t>(window.Count))
        throw engine::NotSupportedError("Memory stream is not expandable.");
    if (!(*msg)->SerializeToArray(window.data(), static_cast<int>(size)))
        throw engine::IOError("Protocol record [" + packet.MsgInfo->Name() + "] could not be serialized");
    return ByteSegment(window.Array, window.Offset, static_cast<int>(size));
}

engine::Value ProtobufPacker::Unpacked(ReceivePackage packet, const PackerPolicy::UnpackedChain::NextFn& next) {
    if (!isType(packet.MsgInfo, MsgTypes::Protobuf)) return next(std::move(packet));
    const MsgTypeInfo* type = packet.MsgInfo->ProtocolType();
    const google::protobuf::Message* prototype = type ? type->Prototype() : nullptr;
    if (!prototype) throw engine::NotSupportedError("Can not generate protocol [" + packet.MsgInfo->Name() + "]");
    // The prototype is shared by all messages of its type, so it is only asked for a new instance
    // and never parsed into.
    engine::ProtoPtr msg(prototype->New());
    // Fails on malformed bytes and also when a required field is missing.
    if (!msg->ParseFromArray(packet.Body.data(), packet.Body.Count))
        throw engine::FormatError("Protocol record [" + packet.MsgInfo->Name() + "] could not be parsed");
    return engine::Value(std::move(msg));
}

}  // namespace Morvek
