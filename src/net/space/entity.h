// Morvek::Entity: the client's copy of a server object of the space (type, id, named typed
// properties) that receives the server's calls addressed to it. Main thread only; subscribing
// to its events is safe from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/runtime/event.h"
#include "platform/runtime/object.h"
#include "platform/runtime/value.h"

namespace Morvek {

class BytesStream;

// Creation record of an entity: promNum property records laid end to end in props.
struct EntityInitData {
    std::uint64_t id = 0;
    std::string type;
    int promNum = 0;
    std::optional<engine::Bytes> props;
};

class Entity : public engine::Object {
public:
    Entity() = default;
    ~Entity() override = default;

    std::string type;
    std::uint64_t id = 0;
    bool isMainRole = false;
    std::map<std::string, engine::Value> props;

    engine::Event<const std::string&, const engine::Value&, const engine::Value&> onPropChange;
    engine::Event<const std::string&, const engine::ValueList&> onRpcMessage;

    // Null ctx: ArgumentNullError "Entity create must be EntityInitData object".
    virtual void init(const EntityInitData* ctx);
    virtual void uninit() {}
    virtual void onEnterAOI() {}
    virtual void onLeaveAOI() {}

    // Stores num records of the block; raises nothing. A record running past the end fails
    // there, the records before it stay stored.
    void unPackProps(int num, const std::optional<engine::Bytes>& block);
    // As unPackProps, raising onPropChange(name, old, new) for every record.
    void updateProps(std::uint32_t num, const std::optional<engine::Bytes>& block);
    // One record from the stream's position; the position ends right after it.
    static std::pair<std::string, engine::Value> unPackProp(BytesStream& stream);

    // Nil when absent.
    engine::Value getProp(const std::string& propName) const;
    void callRpc(const std::string& methodName, const engine::ValueList& args);

    std::string typeName() const override { return "Morvek.Entity"; }
};

}  // namespace Morvek
