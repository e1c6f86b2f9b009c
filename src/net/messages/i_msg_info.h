// Morvek::IMsgInfo: the read side of one catalogue entry.
#pragma once

#include <string>

#include "net/messages/msg_type_info.h"
#include "net/messages/msg_types.h"

namespace Morvek {

class IMsgInfo {
public:
    virtual ~IMsgInfo() = default;
    virtual int Id() const = 0;
    virtual std::string Name() const = 0;
    virtual MsgTypes MsgType() const = 0;
    // The message type, or null.
    virtual const MsgTypeInfo* ProtocolType() const = 0;
    // The factory of binary messages, or null.
    virtual MsgGenerateFn Generate() const = 0;
};

}  // namespace Morvek
