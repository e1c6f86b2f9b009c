/*
 * Keeps the catalogue that links message ids and names to message types. The constructor of
 * BelunMsgDefined collects the types first; AddMsgDefined then looks up the type by name,
 * classifies it, and stores one shared entry under both id and name. Lookups share the lock and
 * return null on a miss.
 */
#include "net/messages/msg_defined.h"

#include <mutex>

#include "platform/runtime/errors.h"

namespace Morvek {

std::shared_ptr<IMsgInfo> MsgDefined::GetMsgByName(const std::string& msgName) const {
    std::shared_lock lock(mutex_);
    auto it = MsgInfosByName.find(msgName);
    return it == MsgInfosByName.end() ? nullptr : it->second;
}

std::shared_ptr<IMsgInfo> MsgDefined::GetMsgByFullName(const std::string& msgName) const {
    auto dot = msgName.rfind('.');
    // Takes no lock here, because GetMsgByName locks and a std::shared_mutex must not be locked
    // again by a thread that holds it.
    return GetMsgByName(dot == std::string::npos ? msgName : msgName.substr(dot + 1));
}

std::shared_ptr<IMsgInfo> MsgDefined::GetMsgById(int msgId) const {
    std::shared_lock lock(mutex_);
    auto it = MsgInfosByID.find(msgId);
    return it == MsgInfosByID.end() ? nullptr : it->second;
}

MsgTypes MsgDefined::GetMsgType(const MsgTypeInfo*) const {
    // AddMsgDefined calls this before it changes a map, so a subclass has to override it for
    // entries to be added.
    throw engine::NotSupportedError("GetMsgType is not supported by this catalogue");
}

std::shared_ptr<MsgInfo> MsgDefined::DecorateMsgInfo(std::shared_ptr<MsgInfo> info) const { return info; }

const MsgTypeInfo* MsgDefined::FindMsgType(const std::string& simpleName) const {
    // Written only while the catalogue is being built, before it is published.
    auto it = MsgTypesByName.find(simpleName);
    return it == MsgTypesByName.end() ? nullptr : it->second;
}

void MsgDefined::AddMsgDefined(int msgId, const std::string& msgName) {
    if (msgId > 65535) throw engine::ArgumentOutOfRangeError("Param [msgId] is larger than 65535");
    const MsgTypeInfo* type = FindMsgType(msgName);
    auto info = std::make_shared<MsgInfo>();
    info->SetId(msgId);
    info->SetName(msgName);
    info->SetMsgType(GetMsgType(type));
    info->SetProtocolType(type);
    info = DecorateMsgInfo(std::move(info));
    // The entry is complete before the lock is taken, so readers never see it half filled. After
    // adding (5, "A") and then (6, "A"), the name gives 6 while id 5 still finds the older entry.
    std::unique_lock lock(mutex_);
    MsgInfosByID[msgId] = info;
    MsgInfosByName[msgName] = std::move(info);
}

void MsgDefined::LoadMsgTypesWithCurrentDomain(const TypePredicate& predicate) {
    if (!predicate) throw engine::ArgumentNullError("Param [predicate] cannot be null");
    for (const MsgTypeInfo& type : MsgTypeInfo::All()) {
        if (!predicate(type)) continue;
        // The map keeps the address of the type, so the list behind All() must outlive the
        // catalogue.
        if (!MsgTypesByName.emplace(type.Name, &type).second)
            throw engine::ArgumentError("An item with the same key has already been added. Key: " + type.Name);
    }
}

BelunMsgDefined::BelunMsgDefined() {
    LoadMsgTypesWithCurrentDomain(
        [](const MsgTypeInfo& type) { return type.ImplementsIMsg || type.FullName.starts_with("protoMsg."); });
}

MsgTypes BelunMsgDefined::GetMsgType(const MsgTypeInfo* type) const {
    if (!type) return MsgTypes::Raw;
    // Tested before the prefix, so a binary class under "protoMsg." still counts as Binary.
    if (type->ImplementsIMsg) return MsgTypes::Binary;
    if (type->FullName.starts_with("protoMsg.")) return MsgTypes::Protobuf;
    return MsgTypes::Raw;
}

std::shared_ptr<MsgInfo> BelunMsgDefined::DecorateMsgInfo(std::shared_ptr<MsgInfo> info) const {
    if (info->MsgType() == MsgTypes::Binary && info->ProtocolType()) info->SetGenerate(info->ProtocolType()->Generate);
    return info;
}

}  // namespace Morvek
