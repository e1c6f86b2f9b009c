/*
 * Decodes a raw record, either by its own name or as a type the caller supplies.
 */
#include "net/messages/raw_proto.h"

#include <google/protobuf/message.h>

#include "net/messages/msg_helper.h"

namespace Morvek {

engine::Value RawProto::decode() const { return MsgHelper::UnpackProto(*this); }

std::shared_ptr<const google::protobuf::Message> RawProto::unpackAs(
    const google::protobuf::Message& prototype, const std::shared_ptr<google::protobuf::Arena>& arena) {
    const auto* type = prototype.GetDescriptor();
    // An earlier result decides alone: the bytes are not parsed again and the arena goes unused.
    if (const engine::ProtoPtr* done = unpackedData.proto(); done && *done)
        return (*done)->GetDescriptor() == type ? *done : nullptr;
    if (name != type->full_name() && name != type->name()) return nullptr;
    engine::ProtoPtr m;
    if (arena) m = engine::ProtoPtr(arena, prototype.New(arena.get()));
    else m = engine::ProtoPtr(prototype.New());
    // A failed parse leaves the cache empty, so a later call can still decode.
    if (!m->ParseFromArray(rawData.data(), static_cast<int>(rawData.size()))) return nullptr;
    unpackedData = engine::Value(m);
    return m;
}

}  // namespace Morvek
