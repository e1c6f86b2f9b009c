/*
 * Decodes a response's result block through a policy kept per thread, counting how deeply results
 * nest.
 */
#include "net/messages/rpc_helper.h"

#include "net/messages/binary_packer.h"
#include "net/messages/msg_service.h"
#include "net/stream/mm_stream.h"

namespace Morvek {
namespace {

// A result may itself be a response; the peer could nest them until the stack runs out.
constexpr int MaxResultDepth = 8;
// Per thread, as is the policy, so neither needs a lock.
thread_local int resultDepth = 0;

struct RpcPolicy : PackerPolicy {
    RpcPolicy() {
        AddPackedPolicy(&BinaryPacker::Packed).AddPackedPolicy(&ProtobufPacker::Packed);
        AddUnpackedPolicy(&BinaryPacker::Unpacked).AddUnpackedPolicy(&ProtobufPacker::Unpacked);
    }
};

PackerPolicy& rpcPolicy() {
    thread_local RpcPolicy policy;
    return policy;
}

}  // namespace

engine::Value RpcHelper::UnpackResponseResult(MMStream& stream) {
    if (stream.IsEOF()) return {};
    const int id = stream.ReadUInt16();
    const int count = stream.ReadUInt16();
    if (!stream.IsREnough(count)) throw engine::EndOfStreamError("");
    ByteSegment body(stream.Buf, stream.RPos, count);
    // Moved before decoding, so the stream stands behind the block even if decoding throws.
    stream.RPos += count;
    auto catalogue = MsgService::Instance();
    auto info = catalogue ? catalogue->GetMsgById(id) : nullptr;
    // The outermost result sees depth 0, so eight levels pass and the ninth throws, before the
    // counter is touched.
    if (resultDepth >= MaxResultDepth) throw engine::NotSupportedError("Response results are nested too deeply");
    ++resultDepth;
    // Lowers the depth on a throw as well.
    struct Leave {
        ~Leave() { --resultDepth; }
    } leave;
    return rpcPolicy().Unpacked(info, body);
}

}  // namespace Morvek
