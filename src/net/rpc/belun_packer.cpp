/*
 * Turns packets into frames and received frames back into packets. Both directions find the
 * catalogue entry first, by type name when packing and by the header's id when unpacking, and
 * leave the body to the policy. Packing writes the body behind the space kept for the header and
 * fills the header last.
 */
#include "net/rpc/belun_packer.h"

#include "net/messages/msg_const.h"
#include "net/messages/msg_service.h"
#include "net/messages/rpc_request.h"
#include "net/transport/header.h"

namespace Morvek {

std::atomic<std::int32_t> BelunPacker::rpcIdIncreased{0};

BelunPacker::BelunPacker(std::shared_ptr<IPackerPolicy> policy) : packerPolicy(std::move(policy)) {
    if (!packerPolicy) throw engine::ArgumentNullError("packerPolicy");
}

std::shared_ptr<API::Network::IRpcRequest> BelunPacker::Rpc(const std::string& method, const engine::ValueList& args) {
    auto request = std::make_shared<RpcRequest>();
    // Wraps to the most negative id after 2,147,483,647, like the counter it stands for.
    const std::int32_t previous = rpcIdIncreased.fetch_add(1, std::memory_order_relaxed);
    // fetch_add returns the value before the addition. The sum is unsigned because signed overflow
    // is undefined.
    request->SetRpcId(static_cast<std::int32_t>(static_cast<std::uint32_t>(previous) + 1u));
    request->Method = method;
    request->Args = args;
    return request;
}

ByteSegment BelunPacker::Packed(const engine::Value& packet) {
    const std::string name = MsgTypeInfo::SimpleNameOf(packet);
    auto catalogue = MsgService::Instance();
    auto info = catalogue ? catalogue->GetMsgByName(name) : nullptr;
    if (!info) throw engine::NotSupportedError("Can not find msg info , msg name is [" + name + "]");
    if (sentBuffer.empty()) sentBuffer.resize(Header::MaxPacketSize);  // made on the first message
    // The body is written at its final place, so nothing is copied when the header is added.
    ByteSegment body(sentBuffer, Header::HeadSize, Header::MaxPacketSize - Header::HeadSize);
    packerPolicy->Packed(body, info, packet);
    Header header;
    header.MsgId = info->Id();
    header.BodyLength = body.Count;
    // Can be made only now: the policy has narrowed body to the bytes it wrote.
    ByteSegment frame(sentBuffer, 0, Header::HeadSize + body.Count);
    header.Fill(frame);
    return frame;
}

engine::Value BelunPacker::Unpacked(ByteSegment packet) {
    Header header(packet);
    auto catalogue = MsgService::Instance();
    auto info = catalogue ? catalogue->GetMsgById(header.MsgId) : nullptr;
    if (!info)
        throw engine::NotSupportedError("Can not find msg info , msg id is [" + std::to_string(header.MsgId) + "]");
    engine::Value msg = packerPolicy->Unpacked(info, header.Body);
    // Applied before this call returns, so the next frame can already use the new identifiers.
    if (info->Id() == MsgConst::SyncMsgID) {
        MsgService::SyncMsg(msg);
        return {};
    }
    return msg;
}

}  // namespace Morvek
