// Morvek::MsgInfo: one catalogue entry. Entries are made by MsgDefined::AddMsgDefined and shared
// by both of its indexes; the catalogue itself never changes an entry once it is published.
#pragma once

#include "net/messages/i_msg_info.h"

namespace Morvek {

class MsgInfo : public IMsgInfo {
public:
    int Id() const override { return id_; }
    std::string Name() const override { return name_; }
    MsgTypes MsgType() const override { return msgType_; }
    const MsgTypeInfo* ProtocolType() const override { return protocolType_; }
    MsgGenerateFn Generate() const override { return generate_; }

    void SetId(int v) { id_ = v; }
    void SetName(std::string v) { name_ = std::move(v); }
    void SetMsgType(MsgTypes v) { msgType_ = v; }
    void SetProtocolType(const MsgTypeInfo* v) { protocolType_ = v; }
    void SetGenerate(MsgGenerateFn v) { generate_ = v; }

private:
    int id_ = 0;
    std::string name_;
    MsgTypes msgType_ = MsgTypes::Raw;
    const MsgTypeInfo* protocolType_ = nullptr;
    MsgGenerateFn generate_ = nullptr;
};

}  // namespace Morvek
