// Morvek::MsgService: holds the process-wide message catalogue. Create() builds a fresh catalogue
// (message types, then the 31 fixed identifiers) and puts it in force; Instance() is the one in
// force. Swapping and reading the current catalogue are safe from any thread, and so are the
// catalogue's own lookups and additions.
#pragma once

#include <memory>

#include "net/messages/msg_defined.h"
#include "platform/runtime/value.h"

namespace Morvek {

class MsgService {
public:
    static std::shared_ptr<MsgService> Create();
    static std::shared_ptr<IMsgDefined> Instance();
    // The catalogue in force, with its write side.
    static std::shared_ptr<BelunMsgDefined> manager();

    // Applies a received MsgSyncRet: every member of its JSON object (decimal id → name) goes
    // through AddMsgDefined, in document order; then "MsgSyncRet" is fired with the message. A
    // failure stops there and propagates (the members applied before it stay applied).
    static void SyncMsg(const engine::Value& result);

    // Removes the event handlers this service owns; the catalogue stays in force.
    void Dispose();
    ~MsgService();

private:
    MsgService();
};

}  // namespace Morvek
