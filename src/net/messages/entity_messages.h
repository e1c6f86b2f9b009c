// Entity messages: generation, area of interest, property sync, events and entity calls.
// The fixed arrays are allocated once per message object and refilled on decode.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "net/messages/i_msg.h"
#include "net/stream/fixed_length_array.h"
#include "platform/runtime/value.h"

namespace Morvek {

// Decode only.
class PropSyncClient : public MsgGenerate<PropSyncClient> {
public:
    static constexpr const char* ClassName = "PropSyncClient";
    static constexpr int MaxDataLength = 1024;
    std::uint64_t entityID = 0;
    std::uint32_t num = 0;
    FixedLengthArray<std::uint8_t> data{MaxDataLength, true};
    void marshal(MMStream&) override {}
    void unMarshal(MMStream& stream) override;
};

// Decode only.
class MainEntityGenerate : public MsgGenerate<MainEntityGenerate> {
public:
    static constexpr const char* ClassName = "MainEntityGenerate";
    std::uint64_t entityID = 0;
    std::uint32_t propNum = 0;
    engine::Bytes properties;
    void marshal(MMStream&) override {}
    void unMarshal(MMStream& stream) override;
};

// Decode only.
class EnterAOI : public MsgGenerate<EnterAOI> {
public:
    static constexpr const char* ClassName = "EnterAOI";
    std::uint64_t entityID = 0;
    std::string entityType;
    std::uint16_t propNum = 0;
    engine::Bytes properties;
    void marshal(MMStream&) override {}
    void unMarshal(MMStream& stream) override;
};

class LeaveAOI : public MsgGenerate<LeaveAOI> {
public:
    static constexpr const char* ClassName = "LeaveAOI";
    std::uint64_t entityID = 0;
    void marshal(MMStream& stream) override;
    void unMarshal(MMStream& stream) override;
};

// Decode only.
class AOIPosChange : public MsgGenerate<AOIPosChange> {
public:
    static constexpr const char* ClassName = "AOIPosChange";
    std::int32_t num = 0;
    engine::Bytes data;
    std::int32_t getNum() const { return num; }
    void marshal(MMStream&) override {}
    void unMarshal(MMStream& stream) override;
};

// Decode only: a batch of enter (selector 1) and leave (selector 0) bodies.
class EntityAOIS : public MsgGenerate<EntityAOIS> {
public:
    static constexpr const char* ClassName = "EntityAOIS";
    static constexpr int MaxChunks = 128;
    static constexpr int MaxChunkLength = 2048;
    using Chunk = std::shared_ptr<FixedLengthArray<std::uint8_t>>;

    EntityAOIS();
    std::int32_t num = 0;
    FixedLengthArray<Chunk> aoi_data{MaxChunks, true};
    void marshal(MMStream&) override {}
    // Reads up to MaxChunks chunks; a larger batch is refused (logged, ArgumentOutOfRangeError)
    // rather than silently decoded as empty.
    void unMarshal(MMStream& stream) override;
};

// Decode only.
class EntityBaseProps : public MsgGenerate<EntityBaseProps> {
public:
    static constexpr const char* ClassName = "EntityBaseProps";
    static constexpr int maxLinkersLength = 8;
    static constexpr int maxCommersLength = 8;
    std::uint64_t id = 0;
    std::uint64_t linkTarget = 0;
    FixedLengthArray<std::uint64_t> linkers{maxLinkersLength, true};
    std::uint64_t commTarget = 0;
    FixedLengthArray<std::uint64_t> commers{maxCommersLength, true};
    void marshal(MMStream&) override {}
    void unMarshal(MMStream& stream) override;
};

class EntityEvent : public MsgGenerate<EntityEvent> {
public:
    static constexpr const char* ClassName = "EntityEvent";
    std::uint64_t entityID = 0;
    std::string methodName;
    engine::Bytes args;
    void marshal(MMStream& stream) override;
    void unMarshal(MMStream& stream) override;
};

// An entity call, both ways; args is a packed argument list (MsgHelper).
class RPCMsg : public MsgGenerate<RPCMsg> {
public:
    static constexpr const char* ClassName = "RPCMsg";
    std::uint8_t srvType = 0;
    std::uint64_t entityID = 0;
    std::string methodName;
    engine::Bytes args;
    void marshal(MMStream& stream) override;
    void unMarshal(MMStream& stream) override;
};

}  // namespace Morvek
