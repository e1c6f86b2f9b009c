// Morvek::Space: the entities of the player's area of interest, keyed by id, with the main role
// among them, and the ids of the current space. Fed by the space messages on Morvek::Events;
// owns the round-board manager while the player is inside a space. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "net/messages/entity_messages.h"
#include "net/messages/handshake_messages.h"
#include "net/messages/space_messages.h"
#include "net/space/entity.h"
#include "net/space/i_roundboard_manager.h"
#include "net/stream/mm_stream.h"
#include "platform/runtime/event.h"
#include "platform/runtime/object.h"

namespace Morvek {

class Space : public engine::Object {
public:
    using EntityMap = std::map<std::uint64_t, std::shared_ptr<Entity>>;

    Space();
    ~Space() override;
    Space(const Space&) = delete;
    Space& operator=(const Space&) = delete;

    EntityMap es;
    std::uint64_t mainRoleID = 0;
    std::shared_ptr<Entity> mainRole;
    std::uint64_t spaceID = 0;
    std::uint32_t mapID = 0;
    std::shared_ptr<IRoundboardManager> roundboardManager;

    engine::Event<std::shared_ptr<Entity>> onMainEntityCreated;
    engine::Event<std::shared_ptr<Entity>> onEntityEnterAOI;
    engine::Event<std::shared_ptr<Entity>> onEntityLeaveAOI;

    void init();
    void destroy();
    void clear();
    void leaveSpace();
    void update();

    EntityMap& getAllEntities() { return es; }
    std::shared_ptr<Entity> getEntity(std::uint64_t id) const;
    // Id 0 is never the main role.
    bool isMainRole(std::uint64_t id) const { return id != 0 && id == mainRoleID; }
    std::shared_ptr<Entity> getMainRole() const { return mainRole; }
    std::uint64_t getMainRoleID() const { return mainRoleID; }
    std::uint64_t getSpaceID() const { return spaceID; }
    std::uint32_t GetMapID() const { return mapID; }
    std::shared_ptr<IRoundboardManager> getRoundboardManager() const { return roundboardManager; }

    // Every space makes its round-board manager with this on entering; without one it has none.
    static void setRoundboardManagerFactory(RoundboardManagerFactory factory);

    // Handlers of the space messages.
    void onEnterSpace(std::shared_ptr<EnterSpace> msg);
    void onLeaveSpace(std::shared_ptr<LeaveSpace> msg);
    void onSyncClock(std::shared_ptr<SyncClock> msg);
    void onEnterAOI(std::shared_ptr<EnterAOI> msg);
    void onLeaveAOI(std::shared_ptr<LeaveAOI> msg);
    void onEntityAOIS(std::shared_ptr<EntityAOIS> msg);
    void onRPCMsg(std::shared_ptr<RPCMsg> msg);
    void onPropsSync(std::shared_ptr<PropSyncClient> msg);
    void onMainEntityGenerate(std::shared_ptr<MainEntityGenerate> msg);
    void onEntityBaseProps(std::shared_ptr<EntityBaseProps> msg);

    std::string typeName() const override { return "Morvek.Space"; }

private:
    void enterAOI(const EnterAOI& msg);
    void leaveAOI(std::uint64_t id);
    void destroyRoundboardManager();

    std::shared_ptr<EnterAOI> _tmpEnterAoi;
    std::shared_ptr<LeaveAOI> _tmpLeaveAoi;
    MMStream stream;
};

}  // namespace Morvek
