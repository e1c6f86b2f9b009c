/*
 * Decodes blocks of property records into an entity's props and passes calls on to its listeners.
 * init and unPackProps fill the map silently, while updateProps also raises onPropChange; both
 * ways go through readBlock, which takes one record after another from a single stream. Kinds
 * without a reader of their own are looked up by name as protobuf messages.
 */
#include "net/space/entity.h"

#include <memory>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include "net/messages/battle_messages.pb.h"
#include "net/stream/bytes_stream.h"
#include "platform/runtime/errors.h"

namespace Morvek {

namespace {

engine::Value decodeRecord(const std::string& typeName, const engine::Bytes& body) {
    // Keeps the battle records linked in, so that the pool knows their names.
    static const auto* const anchor = protoMsg::ChessData::descriptor();
    (void)anchor;
    // A kind of "ChessData" is looked up as "protoMsg.ChessData".
    const std::string fullName = "protoMsg." + typeName;
    const auto* type = google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(fullName);
    if (!type) throw engine::KeyNotFoundError("unknown property type: " + typeName);
    const auto* prototype = google::protobuf::MessageFactory::generated_factory()->GetPrototype(type);
    if (!prototype) throw engine::KeyNotFoundError("unknown property type: " + typeName);
    // The prototype belongs to the factory and is shared; New gives a separate message, which the
    // ProtoPtr owns.
    engine::ProtoPtr message(prototype->New());
    if (!message->ParseFromArray(body.data(), static_cast<int>(body.size())))
        throw engine::FormatError("property record does not decode: " + typeName);
    return engine::Value(std::move(message));
}

// The callers' count types, int and uint32, both fit the 64-bit num. A num of 0 stores nothing,
// yet a missing block is still an error.
template <class Store>
void readBlock(std::int64_t num, const std::optional<engine::Bytes>& block, Store store) {
    if (!block) throw engine::ArgumentNullError("props");
    BytesStream stream(*block);
    for (std::int64_t i = 0; i < num; ++i) {
        // The position carries over from record to record, so each value must be read at its exact
        // length or the following names are misread.
        auto [name, value] = Entity::unPackProp(stream);
        store(std::move(name), std::move(value));
    }
}

}  // namespace

void Entity::init(const EntityInitData* ctx) {
    if (!ctx) throw engine::ArgumentNullError("Entity create must be EntityInitData object");
    type = ctx->type;
    id = ctx->id;
    unPackProps(ctx->promNum, ctx->props);
}

void Entity::unPackProps(int num, const std::optional<engine::Bytes>& block) {
    readBlock(num, block, [this](std::string name, engine::Value value) { props[std::move(name)] = std::move(value); });
}

void Entity::updateProps(std::uint32_t num, const std::optional<engine::Bytes>& block) {
    readBlock(num, block, [this](std::string name, engine::Value value) {
        // A property not seen before reports nil as its old value. The new value is stored before
        // the event, so a handler calling getProp already sees it.
        auto it = props.find(name);
        engine::Value old = it == props.end() ? engine::Value() : it->second;
        props[name] = value;
        onPropChange(name, old, value);
    });
}

// A record is the name, the kind and then the value in the kind's own form: "hp", "int32" and 100
// come back as the pair of "hp" and 100.
std::pair<std::string, engine::Value> Entity::unPackProp(BytesStream& s) {
    std::string name = s.ReadString();
    const std::string kind = s.ReadString();
    engine::Value v;
    if (kind == "bool") v = s.ReadByte() != 0;
    else if (kind == "int8") v = s.ReadByte();  // delivered unsigned, as the server means it
    else if (kind == "uint8") v = s.ReadByte();
    else if (kind == "int32") v = s.ReadInt32();
    else if (kind == "uint32") v = s.ReadUInt32();
    else if (kind == "int64") v = s.ReadInt64();
    else if (kind == "uint64") v = s.ReadUInt64();
    else if (kind == "float32") v = s.ReadFloat();
    else if (kind == "float64") v = s.ReadDouble();
    else if (kind == "string") v = s.ReadString();
    else if (kind == "linmath.Vector3") {
        // Read in separate declarations because the evaluation order of constructor arguments is
        // unspecified and could swap the axes.
        float x = s.ReadFloat(), y = s.ReadFloat(), z = s.ReadFloat();
        v = glm::vec3(x, y, z);
    } else if (kind == "linmath.Vector2") {
        float x = s.ReadFloat(), y = s.ReadFloat();
        v = glm::vec2(x, y);
    } else {
        v = decodeRecord(kind, s.ReadBytes());
    }
    return {std::move(name), std::move(v)};
}

engine::Value Entity::getProp(const std::string& propName) const {
    auto it = props.find(propName);
    return it == props.end() ? engine::Value() : it->second;
}

void Entity::callRpc(const std::string& methodName, const engine::ValueList& args) { onRpcMessage(methodName, args); }

}  // namespace Morvek
