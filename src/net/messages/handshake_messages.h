// The handshake, heartbeat and ping messages, and the empty notifications of the gateway.
#pragma once

#include <cstdint>

#include "net/messages/i_msg.h"
#include "platform/runtime/value.h"

namespace Morvek {

// Encode only; a new request carries a 32-byte zero token that the sender replaces.
class ClientVertifyReq : public MsgGenerate<ClientVertifyReq> {
public:
    // MsgGenerate reads this member as T::ClassName, so typeName() returns
    // "Morvek.ClientVertifyReq"; renaming the string changes the reported type name without any
    // compile error.
    static constexpr const char* ClassName = "ClientVertifyReq";
    std::uint8_t Source = 0;
    std::uint64_t UID = 0;
    engine::Bytes Token = engine::Bytes(32);
    void marshal(MMStream& stream) override;
    // Does nothing, so a request passed through here keeps its defaults and the stream's read
    // position does not move.
    void unMarshal(MMStream&) override {}
};

class ClientVertifySucceedRet : public MsgGenerate<ClientVertifySucceedRet> {
public:
    static constexpr const char* ClassName = "ClientVertifySucceedRet";
    std::uint8_t Source = 0;
    std::uint64_t UID = 0;
    std::uint64_t SourceID = 0;
    std::uint8_t Type = 0;
    // The two directions are separate methods over a stream with moving positions, so a field
    // added here needs the same place in both.
    void marshal(MMStream& stream) override;
    void unMarshal(MMStream& stream) override;
};

class Ping : public MsgGenerate<Ping> {
public:
    static constexpr const char* ClassName = "Ping";
    // Generate() constructs a fresh object on each call, so both fields start at zero and no value
    // is left over from an earlier ping.
    std::uint32_t Id = 0;
    std::uint32_t Timestamp = 0;
    void marshal(MMStream& stream) override;
    void unMarshal(MMStream& stream) override;
};

// Messages without a body.
template <class T>
class EmptyMsg : public MsgGenerate<T> {
public:
    // Neither direction touches the stream, so marshalling adds no bytes. Passing T on to
    // MsgGenerate makes Generate() return the concrete class and not EmptyMsg<T>.
    void marshal(MMStream&) override {}
    void unMarshal(MMStream&) override {}
};

class ClientVertifyFailedRet : public EmptyMsg<ClientVertifyFailedRet> {
public:
    static constexpr const char* ClassName = "ClientVertifyFailedRet";
};
class HeartBeat : public EmptyMsg<HeartBeat> {
public:
    static constexpr const char* ClassName = "HeartBeat";
};
class HeartBeatResponse : public EmptyMsg<HeartBeatResponse> {
public:
    static constexpr const char* ClassName = "HeartBeatResponse";
};
class UserDuplicateLoginNotify : public EmptyMsg<UserDuplicateLoginNotify> {
public:
    static constexpr const char* ClassName = "UserDuplicateLoginNotify";
};
class LeaveSpace : public EmptyMsg<LeaveSpace> {
public:
    static constexpr const char* ClassName = "LeaveSpace";
};
class SpaceUserConnectSucceedRet : public EmptyMsg<SpaceUserConnectSucceedRet> {
public:
    static constexpr const char* ClassName = "SpaceUserConnectSucceedRet";
};

}  // namespace Morvek
