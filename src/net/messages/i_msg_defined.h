// Morvek::IMsgDefined: catalogue lookups; each gives the entry or null.
#pragma once

#include <memory>
#include <string>

#include "net/messages/i_msg_info.h"

namespace Morvek {

class IMsgDefined {
public:
    virtual ~IMsgDefined() = default;
    virtual std::shared_ptr<IMsgInfo> GetMsgByName(const std::string& msgName) const = 0;
    // Looks up the last "."-separated piece: "protoMsg.ChessData" finds "ChessData".
    virtual std::shared_ptr<IMsgInfo> GetMsgByFullName(const std::string& msgName) const = 0;
    virtual std::shared_ptr<IMsgInfo> GetMsgById(int msgId) const = 0;
};

}  // namespace Morvek
