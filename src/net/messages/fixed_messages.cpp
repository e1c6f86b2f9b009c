// Body layouts of the fixed binary messages.
#include <string>

#include "net/messages/entity_messages.h"
#include "net/messages/handshake_messages.h"
#include "net/messages/msg_helper.h"
#include "net/messages/rpc_helper.h"
#include "net/messages/rpc_request.h"
#include "net/messages/rpc_response.h"
#include "net/messages/space_messages.h"
#include "net/stream/mm_stream.h"
#include "platform/engine/log.h"
#include "platform/runtime/errors.h"

namespace Morvek {

// No field carries a tag or name, here or in the layouts below: position alone tells them apart. A
// change of order or width must therefore be made on both ends of the connection at once.
void ClientVertifyReq::marshal(MMStream& s) {
    s.WriteByte(Source);
    s.WriteUInt64(UID);
    s.WriteBytes(Token);
}

void ClientVertifySucceedRet::marshal(MMStream& s) {
    s.WriteByte(Source);
    s.WriteUInt64(UID);
    s.WriteUInt64(SourceID);
    s.WriteByte(Type);
}

// Must read in the order marshal writes; the two are changed together.
void ClientVertifySucceedRet::unMarshal(MMStream& s) {
    Source = s.ReadByte();
    UID = s.ReadUInt64();
    SourceID = s.ReadUInt64();
    Type = s.ReadByte();
}

void Ping::marshal(MMStream& s) {
    s.WriteUInt32(Id);
    s.WriteUInt32(Timestamp);
}

void Ping::unMarshal(MMStream& s) {
    Id = s.ReadUInt32();
    Timestamp = s.ReadUInt32();
}

// Skips two bytes and takes all the rest up to Capicity as raw text, without decoding it. With
// RPos 10 and Capicity 30, from is 12 and 18 characters are copied. RPos itself does not move.
void MsgSyncRet::unMarshal(MMStream& s) {
    if (!s.IsREnough(2)) throw engine::EndOfStreamError("");
    const auto from = static_cast<std::size_t>(s.RPos) + 2;
    const auto to = static_cast<std::size_t>(s.Capicity);
    // The copy below goes through a raw pointer with no bounds check of its own, so the end is
    // tested against the real buffer first.
    if (to > s.Buf.size()) throw engine::IndexError("Index was outside the bounds of the array.");
    msgSync.assign(reinterpret_cast<const char*>(s.Buf.data()) + from, to - from);
}

void EnterSpace::marshal(MMStream& s) {
    s.WriteUInt64(spaceID);
    s.WriteUInt32(mapID);
    s.WriteUInt64(entityID);
    s.WriteString(outAddr);
    s.WriteUInt32(timeStamp);
}

void EnterSpace::unMarshal(MMStream& s) {
    spaceID = s.ReadUInt64();
    mapID = s.ReadUInt32();
    entityID = s.ReadUInt64();
    outAddr = s.ReadString();
    timeStamp = s.ReadUInt32();
}

void SpaceEntityMsg::marshal(MMStream& s) { s.WriteBytes(data); }

void SpaceUserConnect::marshal(MMStream& s) {
    s.WriteUInt64(UID);
    s.WriteUInt64(SpaceID);
}

void SyncClock::unMarshal(MMStream& s) { timeStamp = s.ReadUInt32(); }

void PropSyncClient::unMarshal(MMStream& s) {
    entityID = s.ReadUInt64();
    num = s.ReadUInt32();
    // Refused before the data is read: 1024 passes, 1025 throws. By then entityID and num already
    // hold the new values, so a message that threw must not be used.
    if (num > static_cast<std::uint32_t>(MaxDataLength)) throw engine::ArgumentError("PropSyncClient unMarshal");
    s.ReadFixByteArray(data);
}

void MainEntityGenerate::unMarshal(MMStream& s) {
    entityID = s.ReadUInt64();
    propNum = s.ReadUInt32();
    properties = s.ReadBytes();
}

void EnterAOI::unMarshal(MMStream& s) {
    entityID = s.ReadUInt64();
    entityType = s.ReadString();
    // Read as 16 bits here, while MainEntityGenerate reads its propNum as 32, so the two layouts
    // are not interchangeable.
    propNum = s.ReadUInt16();
    properties = s.ReadBytes();
}

void LeaveAOI::marshal(MMStream& s) { s.WriteUInt64(entityID); }
void LeaveAOI::unMarshal(MMStream& s) { entityID = s.ReadUInt64(); }

void AOIPosChange::unMarshal(MMStream& s) {
    num = s.ReadInt32();
    data = s.ReadBytes();
}

// Makes every chunk buffer up front, 128 of 2048 bytes or 262144 bytes in all, so these objects
// are costly to create. unMarshal dereferences the chunks without a null test and relies on this.
EntityAOIS::EntityAOIS() {
    auto& chunks = aoi_data.getArray();
    for (auto& chunk : chunks) chunk = std::make_shared<FixedLengthArray<std::uint8_t>>(MaxChunkLength, true);
}

void EntityAOIS::unMarshal(MMStream& s) {
    num = s.ReadInt32();
    // Must come before setUsedLength and the loop, which index the fixed set of chunks: 128
    // records are accepted, 129 throw.
    if (num > MaxChunks) {
        const std::string text =
            "EntityAOIS unMarshal: a batch of " + std::to_string(num) + " records exceeds " + std::to_string(MaxChunks);
        engine::Log::error(text);
        throw engine::ArgumentOutOfRangeError(text);
    }
    aoi_data.setUsedLength(num);
    auto& chunks = aoi_data.getArray();
    // Chunks past usedLength are not touched by this loop, so readers must stop at usedLength.
    for (int i = 0; i < aoi_data.usedLength; ++i) s.ReadFixByteArray(*chunks[static_cast<std::size_t>(i)]);
}

namespace {

// The count is one byte, 0 to 255, while the lists start with room for 8. A count of 3 clears the
// list and adds 3 ids; a count of 12 resizes it to 12 first. The adds rely on either branch
// leaving the list empty.
void readLinks(MMStream& s, FixedLengthArray<std::uint64_t>& links) {
    const int n = s.ReadByte();
    if (n > links.totalLength()) links.resize(n);
    else links.clear();
    for (int i = 0; i < n; ++i) links.add(s.ReadUInt64());
}

}  // namespace

// Each target is followed by its own counted list, so where commTarget starts depends on how many
// linkers came before it.
void EntityBaseProps::unMarshal(MMStream& s) {
    id = s.ReadUInt64();
    linkTarget = s.ReadUInt64();
    readLinks(s, linkers);
    commTarget = s.ReadUInt64();
    readLinks(s, commers);
}

void EntityEvent::marshal(MMStream& s) {
    s.WriteUInt64(entityID);
    s.WriteString(methodName);
    s.WriteBytes(args);
}

void EntityEvent::unMarshal(MMStream& s) {
    entityID = s.ReadUInt64();
    methodName = s.ReadString();
    args = s.ReadBytes();
}

// args is already packed and goes out as it is, unlike in RpcRequest, which packs its arguments
// while marshalling.
void RPCMsg::marshal(MMStream& s) {
    s.WriteByte(srvType);
    s.WriteUInt64(entityID);
    s.WriteString(methodName);
    s.WriteBytes(args);
}

void RPCMsg::unMarshal(MMStream& s) {
    srvType = s.ReadByte();
    entityID = s.ReadUInt64();
    methodName = s.ReadString();
    args = s.ReadBytes();
}

void RpcRequest::marshal(MMStream& s) {
    s.WriteInt32(rpcId_);
    s.WriteString(Method);
    std::optional<engine::Bytes> packed;
    // The id and method are already in the stream when this throws; the exception also leaves
    // BinaryPacker::Packed, so no segment over the half-written body is returned.
    if (!MsgHelper::ArgsPack(Args, packed)) throw engine::Error("Parameter cannot be packet");
    // ArgsPack can succeed and still leave packed unset; that case takes the nullptr form because
    // an empty optional must not be dereferenced.
    if (packed) s.WriteBytes(*packed);
    else s.WriteBytes(nullptr);
}

// Throws, where the decode-only messages have an empty marshal, so use in the wrong direction
// shows up at once.
void RpcRequest::unMarshal(MMStream&) { throw engine::NotSupportedError("RpcRequest only marshal supported"); }

void RpcResponse::marshal(MMStream&) { throw engine::NotSupportedError("RpcResponse only unMarshal supported"); }

// The result is decoded whatever the response code says, so a failed call must carry a readable
// result too. The id and code are set first and stay set if decoding the result throws.
void RpcResponse::unMarshal(MMStream& s) {
    rpcId_ = s.ReadInt32();
    responseCode_ = s.ReadInt32();
    result_ = RpcHelper::UnpackResponseResult(s);
}

}  // namespace Morvek
