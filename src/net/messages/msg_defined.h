// Morvek::MsgDefined: the catalogue's maps (type by simple name, entry by id, entry by name) and
// BelunMsgDefined, the catalogue in use. The type map is filled once by the constructor; the
// entry maps are written by AddMsgDefined on the receive thread (the server's id map) while
// other threads look names up, so every access takes the catalogue's reader-writer lock.
#pragma once

#include <functional>
#include <memory>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "net/messages/i_msg_defined.h"
#include "net/messages/msg_info.h"

namespace Morvek {

class MsgDefined : public IMsgDefined {
public:
    using TypePredicate = std::function<bool(const MsgTypeInfo&)>;

    std::shared_ptr<IMsgInfo> GetMsgByName(const std::string& msgName) const override;
    std::shared_ptr<IMsgInfo> GetMsgByFullName(const std::string& msgName) const override;
    std::shared_ptr<IMsgInfo> GetMsgById(int msgId) const override;
    virtual MsgTypes GetMsgType(const MsgTypeInfo* type) const;
    virtual std::shared_ptr<MsgInfo> DecorateMsgInfo(std::shared_ptr<MsgInfo> info) const;

    // Adds or replaces the entry under msgId and under msgName (each key on its own).
    // ArgumentOutOfRangeError "Param [msgId] is larger than 65535" above 65,535.
    void AddMsgDefined(int msgId, const std::string& msgName);
    // Adds every message type that the predicate accepts under its simple name. A null
    // predicate is an ArgumentNullError; a simple name seen twice is an ArgumentError.
    void LoadMsgTypesWithCurrentDomain(const TypePredicate& predicate);

    // The type registered under a simple name, or null.
    const MsgTypeInfo* FindMsgType(const std::string& simpleName) const;

protected:
    MsgDefined() = default;

    std::unordered_map<std::string, const MsgTypeInfo*> MsgTypesByName;
    std::unordered_map<int, std::shared_ptr<MsgInfo>> MsgInfosByID;
    std::unordered_map<std::string, std::shared_ptr<MsgInfo>> MsgInfosByName;

private:
    mutable std::shared_mutex mutex_;
};

class BelunMsgDefined final : public MsgDefined {
public:
    BelunMsgDefined();
    // null: Raw; a binary message class: Binary; a protoMsg record: Protobuf.
    MsgTypes GetMsgType(const MsgTypeInfo* type) const override;
    // A Binary entry with a type gets its type's static Generate (none for RpcRequest/RpcResponse).
    std::shared_ptr<MsgInfo> DecorateMsgInfo(std::shared_ptr<MsgInfo> info) const override;
};

}  // namespace Morvek
