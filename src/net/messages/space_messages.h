// Space messages and the server's identifier map.
#pragma once

#include <cstdint>
#include <string>

#include "net/messages/i_msg.h"
#include "platform/runtime/value.h"

namespace Morvek {

// The server's identifier map: JSON text after two skipped bytes, to the end of the body.
class MsgSyncRet : public MsgGenerate<MsgSyncRet> {
public:
    static constexpr const char* ClassName = "MsgSyncRet";
    std::string msgSync;
    void marshal(MMStream&) override {}
    void unMarshal(MMStream& stream) override;
};

class EnterSpace : public MsgGenerate<EnterSpace> {
public:
    static constexpr const char* ClassName = "EnterSpace";
    std::uint64_t spaceID = 0;
    std::uint32_t mapID = 0;
    std::uint64_t entityID = 0;
    std::string outAddr;
    std::uint32_t timeStamp = 0;
    void marshal(MMStream& stream) override;
    void unMarshal(MMStream& stream) override;
};

// Encode only.
class SpaceEntityMsg : public MsgGenerate<SpaceEntityMsg> {
public:
    static constexpr const char* ClassName = "SpaceEntityMsg";
    engine::Bytes data;
    void marshal(MMStream& stream) override;
    void unMarshal(MMStream&) override {}
};

// Encode only.
class SpaceUserConnect : public MsgGenerate<SpaceUserConnect> {
public:
    static constexpr const char* ClassName = "SpaceUserConnect";
    std::uint64_t UID = 0;
    std::uint64_t SpaceID = 0;
    void marshal(MMStream& stream) override;
    void unMarshal(MMStream&) override {}
};

// Decode only.
class SyncClock : public MsgGenerate<SyncClock> {
public:
    static constexpr const char* ClassName = "SyncClock";
    std::uint32_t timeStamp = 0;
    void marshal(MMStream&) override {}
    void unMarshal(MMStream& stream) override;
};

}  // namespace Morvek
