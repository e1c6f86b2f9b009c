/*
 * Builds the table of message types that the catalogue works from: hand-written classes through
 * templates, then the records named in the battle schema. The table is made once, on the first
 * call of All(), and holds function pointers for making instances of the hand-written classes.
 * Schema records carry names only, and Prototype() turns such a name into a protobuf instance when
 * it is first asked for and keeps the result in an atomic pointer.
 */
#include "net/messages/msg_type_info.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/message.h>

#include "net/messages/battle_messages.pb.h"
#include "net/messages/entity_messages.h"
#include "net/messages/handshake_messages.h"
#include "net/messages/rpc_request.h"
#include "net/messages/rpc_response.h"
#include "net/messages/space_messages.h"
#include "platform/runtime/errors.h"

namespace Morvek {
namespace {

template <class T>
engine::Value construct() {
    return engine::Value(std::make_shared<T>());
}

template <class T>
engine::Value generate() {
    return engine::Value(T::Generate());
}

// Holds when T::Generate() compiles, which lets binary() choose at compile time.
template <class T>
concept Generated = requires {
    T::Generate();
};

// Both names come from ClassName: "Ping" gives Name "Ping" and FullName "Morvek.Ping".
template <class T>
MsgTypeInfo binary() {
    MsgTypeInfo t;
    t.Name = T::ClassName;
    t.FullName = std::string("Morvek.") + T::ClassName;
    t.ImplementsIMsg = true;
    t.Construct = &construct<T>;
    // Has to be if constexpr: naming generate<T> for a class without Generate would not compile.
    // The pointer stays null there.
    if constexpr (Generated<T>) t.Generate = &generate<T>;
    return t;
}

std::vector<MsgTypeInfo> build() {
    std::vector<MsgTypeInfo> all{
        binary<ClientVertifyReq>(),
        binary<ClientVertifySucceedRet>(),
        binary<ClientVertifyFailedRet>(),
        binary<HeartBeat>(),
        binary<HeartBeatResponse>(),
        binary<UserDuplicateLoginNotify>(),
        binary<LeaveSpace>(),
        binary<SpaceUserConnectSucceedRet>(),
        binary<Ping>(),
        binary<MsgSyncRet>(),
        binary<PropSyncClient>(),
        binary<MainEntityGenerate>(),
        binary<EnterAOI>(),
        binary<LeaveAOI>(),
        binary<AOIPosChange>(),
        binary<EnterSpace>(),
        binary<SpaceEntityMsg>(),
        binary<SpaceUserConnect>(),
        binary<SyncClock>(),
        binary<EntityAOIS>(),
        binary<EntityBaseProps>(),
        binary<EntityEvent>(),
        binary<RPCMsg>(),
        // These two derive from the plain object base: no Generate, built by their constructor.
        binary<RpcRequest>(),
        binary<RpcResponse>(),
    };
    // The records of the battle schema, and no other protobuf type. Their names come from the
    // schema's serialized form: building descriptors waits for the first record decoded.
    const auto& table = descriptor_table_battle_5fmessages_2eproto;
    google::protobuf::FileDescriptorProto file;
    // A throw here leaves the static in All() uninitialised, so the next call builds again.
    if (!file.ParseFromArray(table.descriptor, table.size))
        throw engine::InvalidOperationError("the battle schema does not decode");
    for (const auto& record : file.message_type()) {
        MsgTypeInfo t;
        t.Name = record.name();
        // ImplementsIMsg keeps its default false, which is what lets Prototype() look this name
        // up.
        t.FullName = file.package() + "." + record.name();
        all.push_back(std::move(t));
    }
    return all;
}

}  // namespace

// std::atomic cannot be copied, so the copy is written by hand; the vector in build() needs it.
MsgTypeInfo::MsgTypeInfo(const MsgTypeInfo& other) { *this = other; }

MsgTypeInfo& MsgTypeInfo::operator=(const MsgTypeInfo& other) {
    Name = other.Name;
    FullName = other.FullName;
    ImplementsIMsg = other.ImplementsIMsg;
    Construct = other.Construct;
    Generate = other.Generate;
    prototype_.store(other.prototype_.load(std::memory_order_acquire), std::memory_order_release);
    return *this;
}

// A null result is stored too but looks the same as "not asked yet", so a name that was not found
// is searched again on the next call.
const google::protobuf::Message* MsgTypeInfo::Prototype() const {
    if (ImplementsIMsg) return nullptr;
    if (const auto* known = prototype_.load(std::memory_order_acquire)) return known;
    const auto* type = google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(FullName);
    const auto* found = type ? google::protobuf::MessageFactory::generated_factory()->GetPrototype(type) : nullptr;
    prototype_.store(found, std::memory_order_release);  // a race stores the same instance
    return found;
}

// The vector does not change after build(), so pointers to its entries stay valid.
const std::vector<MsgTypeInfo>& MsgTypeInfo::All() {
    static const std::vector<MsgTypeInfo> all = build();
    return all;
}

std::string MsgTypeInfo::SimpleNameOf(const engine::Value& packet) {
    if (const engine::ProtoPtr* p = packet.proto()) return (*p)->GetDescriptor()->name();
    if (auto obj = packet.object<engine::Object>()) {
        std::string name = obj->typeName();
        // For "Morvek.Ping" the last dot is at 6, and substr(7) gives "Ping".
        auto dot = name.rfind('.');
        return dot == std::string::npos ? name : name.substr(dot + 1);
    }
    return packet.kindName();
}

}  // namespace Morvek
