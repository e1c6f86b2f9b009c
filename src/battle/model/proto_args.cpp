#include "battle/model/proto_args.h"

#include "foundation/tdebug.h"
#include "net/messages/raw_proto.h"

namespace battle_args {

namespace {
bool names(const std::string& name, const google::protobuf::Descriptor* type) {
    return name == type->name() || name == type->full_name();
}
}  // namespace

// The record is decoded here as the type the caller expects: a payload that names another
// record, or does not decode, is refused rather than used.
std::shared_ptr<const google::protobuf::Message> readRecord(const engine::Value& arg,
                                                            const google::protobuf::Message& prototype) {
    const auto* type = prototype.GetDescriptor();
    if (const engine::ProtoPtr* p = arg.proto()) {
        if (*p && (*p)->GetDescriptor() == type) return *p;
    } else if (auto raw = arg.object<Morvek::RawProto>()) {
        // One decoding, kept on the payload for whoever reads it next.
        if (auto m = raw->unpackAs(prototype)) return m;
        if (names(raw->name, type)) {
            TDebug::logError("record does not decode: " + type->name());
            return nullptr;
        }
    }
    TDebug::logError("record argument is not a " + type->name() + ": " + arg.kindName());
    return nullptr;
}

}  // namespace battle_args
