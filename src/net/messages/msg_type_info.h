// Morvek::MsgTypeInfo: what the catalogue knows of one message type (a binary message class or a
// protoMsg record): its names and how to make an instance. Instances live for the whole process.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/runtime/value.h"

namespace google::protobuf {
class Message;
}

namespace Morvek {

using MsgGenerateFn = engine::Value (*)();

struct MsgTypeInfo {
    std::string Name;      // simple name, the catalogue key
    std::string FullName;  // "Morvek.Ping", "protoMsg.ReplayData"
    bool ImplementsIMsg = false;
    MsgGenerateFn Construct = nullptr;  // the parameterless constructor
    MsgGenerateFn Generate = nullptr;   // the base class's static Generate, when it has one

    MsgTypeInfo() = default;
    MsgTypeInfo(const MsgTypeInfo& other);
    MsgTypeInfo& operator=(const MsgTypeInfo& other);

    // protoMsg records only (null for the others): the instance to decode with. Its descriptor
    // is built on the first call, not when the catalogue is.
    const google::protobuf::Message* Prototype() const;

    // Every message type of the client: the binary message classes, then the protoMsg records.
    static const std::vector<MsgTypeInfo>& All();

    // Simple type name of a message object: a host object's type name without namespace, a
    // record's message name; for other values the kind's name.
    static std::string SimpleNameOf(const engine::Value& packet);

private:
    mutable std::atomic<const google::protobuf::Message*> prototype_{nullptr};
};

}  // namespace Morvek
