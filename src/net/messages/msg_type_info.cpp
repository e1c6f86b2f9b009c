#include "net/messages/msg_type_info.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include "net/messages/battle_messages.pb.h"
#include "net/messages/entity_messages.h"
#include "net/messages/handshake_messages.h"
#include "net/messages/rpc_request.h"
#include "net/messages/rpc_response.h"
#include "net/messages/space_messages.h"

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

template <class T>
concept Generated = requires {
    T::Generate();
};

template <class T>
MsgTypeInfo binary() {
    MsgTypeInfo t;
    t.Name = T::ClassName;
    t.FullName = std::string("Morvek.") + T::ClassName;
    t.ImplementsIMsg = true;
    t.Construct = &construct<T>;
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
    // The records of the battle schema, and no other protobuf type.
    const google::protobuf::FileDescriptor* file = protoMsg::ActionData::descriptor()->file();
    auto* factory = google::protobuf::MessageFactory::generated_factory();
    for (int i = 0; i < file->message_type_count(); ++i) {
        const google::protobuf::Descriptor* d = file->message_type(i);
        MsgTypeInfo t;
        t.Name = d->name();
        t.FullName = d->full_name();
        t.Prototype = factory->GetPrototype(d);
        all.push_back(std::move(t));
    }
    return all;
}

}  // namespace

const std::vector<MsgTypeInfo>& MsgTypeInfo::All() {
    static const std::vector<MsgTypeInfo> all = build();
    return all;
}

std::string MsgTypeInfo::SimpleNameOf(const engine::Value& packet) {
    if (const engine::ProtoPtr* p = packet.proto()) return (*p)->GetDescriptor()->name();
    if (auto obj = packet.object<engine::Object>()) {
        std::string name = obj->typeName();
        auto dot = name.rfind('.');
        return dot == std::string::npos ? name : name.substr(dot + 1);
    }
    return packet.kindName();
}

}  // namespace Morvek
