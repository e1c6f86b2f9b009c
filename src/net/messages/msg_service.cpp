/*
 * Builds the process-wide message catalogue and extends it with identifiers received from the
 * server. The constructor fills a new catalogue privately and then swaps it in behind a mutex;
 * readers get a shared pointer copied under that mutex, so a replaced catalogue lives on while a
 * caller still holds it. SyncMsg decodes a received JSON map, adds its members to the catalogue in
 * force and then fires an event. Create() has to run first, because until then there is no
 * catalogue and SyncMsg throws.
 */
#include "net/messages/msg_service.h"

#include <charconv>
#include <mutex>

#include <nlohmann/json.hpp>

#include "net/messages/msg_const.h"
#include "net/messages/space_messages.h"
#include "net/stream/events.h"
#include "platform/runtime/errors.h"

namespace Morvek {
namespace {

// Guards the pointer below, not the contents of the catalogue it points to.
std::mutex managerMutex;
std::shared_ptr<BelunMsgDefined> current;

void setManager(std::shared_ptr<BelunMsgDefined> m) {
    std::lock_guard lock(managerMutex);
    current = std::move(m);
}

// Takes the key only as one whole decimal number: "12" gives 12 and "-5" gives -5, while "", "+5",
// "12x" and "2147483648" throw.
int parseId(const std::string& key) {
    int id = 0;
    const char* end = key.data() + key.size();
    auto [ptr, ec] = std::from_chars(key.data(), end, id);
    // from_chars reads "12x" as 12 without an error, so the end pointer is what shows the
    // leftover.
    if (key.empty() || ec != std::errc() || ptr != end)
        throw engine::FormatError("Message id [" + key + "] is not a 32-bit integer");
    return id;
}

}  // namespace

MsgService::MsgService() {
    auto defined = std::make_shared<BelunMsgDefined>();
    struct Fixed {
        int id;
        const char* name;
    };
    static const Fixed fixed[] = {
        {MsgConst::ClientVertifyReqMsgID, "ClientVertifyReq"},
        {MsgConst::ClientVertifySucceedRetMsgID, "ClientVertifySucceedRet"},
        {MsgConst::ClientVertifyFailedRetMsgID, "ClientVertifyFailedRet"},
        {MsgConst::HeartBeatMsgID, "HeartBeat"},
        {MsgConst::SyncMsgID, "MsgSyncRet"},
        {MsgConst::UserDuplicateLoginNotifyID, "UserDuplicateLoginNotify"},
        {MsgConst::PropSyncClientID, "PropSyncClient"},
        {MsgConst::MainEntityGenerateID, "MainEntityGenerate"},
        {MsgConst::EnterAOIMsgID, "EnterAOI"},
        {MsgConst::LeaveAOIMsgID, "LeaveAOI"},
        {MsgConst::AOIPosChangeMsgID, "AOIPosChange"},
        {MsgConst::EnterSpaceMsgID, "EnterSpace"},
        {MsgConst::LeaveSpaceMsgID, "LeaveSpace"},
        {MsgConst::UserMoveMsgID, "UserMove"},
        {MsgConst::SpaceEntityMsgID, "SpaceEntityMsg"},
        {MsgConst::EntityPosSetMsgID, "EntityPosSet"},
        {MsgConst::RPCMsgID, "RPCMsg"},
        {MsgConst::SyncClockMsgID, "SyncClock"},
        {MsgConst::SpaceUserConnect, "SpaceUserConnect"},
        {MsgConst::SpaceUserConnectSucceedRet, "SpaceUserConnectSucceedRet"},
        {MsgConst::SyncUserState, "SyncUserState"},
        {MsgConst::AOISyncUserState, "AOISyncUserState"},
        {MsgConst::AdjustUserState, "AdjustUserState"},
        {MsgConst::EntityAOISMsgID, "EntityAOIS"},
        {MsgConst::EntityBasePropsMsgID, "EntityBaseProps"},
        {MsgConst::EntityEventID, "EntityEvent"},
        {MsgConst::AdjustStateRsp, "AdjustStateRsp"},
        {MsgConst::HeartBeatResponseMsgID, "HeartBeatResponse"},
        {MsgConst::PingMsgID, "Ping"},
        {MsgConst::RealRpcMsgRequest, "RpcRequest"},
        {MsgConst::RealRpcMsgResponse, "RpcResponse"},
    };
    for (const Fixed& f : fixed) defined->AddMsgDefined(f.id, f.name);
    // Published whole: no thread sees a catalogue without its fixed entries.
    setManager(std::move(defined));
}

MsgService::~MsgService() = default;

// The constructor is private, which rules out make_shared.
std::shared_ptr<MsgService> MsgService::Create() { return std::shared_ptr<MsgService>(new MsgService()); }

// Null until the first Create().
std::shared_ptr<BelunMsgDefined> MsgService::manager() {
    std::lock_guard lock(managerMutex);
    return current;
}

std::shared_ptr<IMsgDefined> MsgService::Instance() { return manager(); }

void MsgService::Dispose() { Events::remove(this); }

// The type, the JSON syntax and the presence of a catalogue are checked before the first addition,
// so those failures change nothing.
void MsgService::SyncMsg(const engine::Value& result) {
    auto msg = result.object<MsgSyncRet>();
    if (!msg) throw engine::InvalidCastError("SyncMsg expects a MsgSyncRet, got " + result.kindName());
    // Keeps document order; the default json type would sort the keys and apply "10" before "9".
    nlohmann::ordered_json map;
    try {
        map = nlohmann::ordered_json::parse(msg->msgSync);
    } catch (const nlohmann::json::exception& e) {
        throw engine::FormatError(std::string("The message id map is no JSON: ") + e.what());
    }
    if (!map.is_object()) throw engine::FormatError("The message id map is not a JSON object");
    // Taken once, so a Create() running meanwhile cannot split the additions between two
    // catalogues.
    auto defined = manager();
    if (!defined) throw engine::InvalidOperationError("No message catalogue has been created");
    for (const auto& [key, value] : map.items()) {
        if (!value.is_string()) throw engine::FormatError("Message name for id [" + key + "] is not a text");
        defined->AddMsgDefined(parseId(key), value.get<std::string>());
    }
    // Fired last, so that listeners already find the new identifiers.
    Events::fire("MsgSyncRet", result);
}

}  // namespace Morvek
