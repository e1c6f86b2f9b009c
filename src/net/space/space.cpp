/*
 * Holds the entities around the player and applies server messages to them. init subscribes the
 * handlers and destroy removes them. Entering a space builds a round-board manager, which update
 * then drives until the space is left. Single and batched area messages meet in enterAOI and
 * leaveAOI, which keep es in step with what listeners are told. The main role is treated apart
 * throughout: it outlives leaving an area and is replaced only by a new MainEntityGenerate.
 */
#include "net/space/space.h"

#include <string>
#include <vector>

#include "foundation/tdebug.h"
#include "net/messages/msg_helper.h"
#include "net/space/entity_creator.h"
#include "net/space/frames.h"
#include "net/stream/events.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/runtime/errors.h"

namespace Morvek {

namespace {

// Without a live Frames the stamp is dropped.
void syncFrameClock(std::uint32_t timeStamp) {
    if (Frames* frames = Frames::inst.get()) frames->syncClock(timeStamp);
}

// Msg must offer a static ClassName, used in the log line.
template <class Msg>
bool present(const std::shared_ptr<Msg>& msg) {
    if (msg) return true;
    TDebug::logError(std::string("Space: ") + Msg::ClassName + " msg is null");
    return false;
}

}  // namespace

// Both messages are made once and refilled for each chunk of a batch in onEntityAOIS.
Space::Space() : _tmpEnterAoi(std::make_shared<EnterAOI>()), _tmpLeaveAoi(std::make_shared<LeaveAOI>()) {}

// Does not unsubscribe: the owner must call destroy first, as Ivrel's onDestroy does.
Space::~Space() = default;

void Space::init() {
    Events::add("EnterSpace", this, &Space::onEnterSpace);
    Events::add("LeaveSpace", this, &Space::onLeaveSpace);
    Events::add("SyncClock", this, &Space::onSyncClock);
    Events::add("EnterAOI", this, &Space::onEnterAOI);
    Events::add("LeaveAOI", this, &Space::onLeaveAOI);
    Events::add("EntityAOIS", this, &Space::onEntityAOIS);
    Events::add("RPCMsg", this, &Space::onRPCMsg);
    Events::add("PropSyncClient", this, &Space::onPropsSync);
    Events::add("MainEntityGenerate", this, &Space::onMainEntityGenerate);
    Events::add("EntityBaseProps", this, &Space::onEntityBaseProps);
}

void Space::destroy() {
    Events::remove(this);
    destroyRoundboardManager();
}

namespace {

// A type of its own, by which findService can look the factory up.
struct FactorySlot {
    RoundboardManagerFactory make;
};

}  // namespace

// The factory belongs to the current world, not to one Space, and is read on each enter; a new one
// does not affect a manager already made.
void Space::setRoundboardManagerFactory(RoundboardManagerFactory factory) {
    engine::World::current().services().set(FactorySlot{std::move(factory)});
}

void Space::destroyRoundboardManager() {
    // Moved out first, so the member is already null while Destroy runs and a nested call finds
    // nothing to destroy again.
    if (auto m = std::move(roundboardManager)) m->Destroy();
    roundboardManager.reset();
}

// Drops the entities without running their leave hooks or telling listeners, unlike leaveSpace.
// The round-board manager is kept and only reset.
void Space::clear() {
    engine::Log::info("--------------清空Space内容-------------");
    es.clear();
    mainRoleID = 0;
    spaceID = 0;
    mapID = 0;
    // mainRole stays: a shared pointer, so nothing dangles, and a later generation replaces it.
    if (roundboardManager) roundboardManager->Reset();
}

void Space::update() {
    if (roundboardManager) roundboardManager->Update();
}

std::shared_ptr<Entity> Space::getEntity(std::uint64_t id) const {
    auto it = es.find(id);
    return it == es.end() ? nullptr : it->second;
}

void Space::onEnterSpace(std::shared_ptr<EnterSpace> msg) {
    if (!present(msg)) return;
    spaceID = msg->spaceID;
    mapID = msg->mapID;
    // A second enter without a leave: the old manager would keep its subscriptions.
    destroyRoundboardManager();
    if (const FactorySlot* slot = engine::findService<FactorySlot>(); slot && slot->make) {
        // Calls a copy, so replacing the factory during the call does not destroy the function
        // being run.
        auto manager = RoundboardManagerFactory(slot->make)(this);
        // Stored before Init, so the member is set while Init runs.
        roundboardManager = manager;
        if (manager) manager->Init();
    }
    // Fired once the ids and the manager are in place, so listeners can use both; the clock is
    // synced after they return.
    Events::fire("onEnterSpace", mapID);
    syncFrameClock(msg->timeStamp);
}

// The message is not read, so a null one is accepted. Resetting the clock lets the next space's
// first stamp be taken even if it is lower than the current frame number.
void Space::onLeaveSpace(std::shared_ptr<LeaveSpace>) {
    if (Frames* frames = Frames::inst.get()) frames->resetSyncClock();
    spaceID = 0;
    destroyRoundboardManager();
    Events::fire("onLeaveSpace");
}

void Space::onSyncClock(std::shared_ptr<SyncClock> msg) {
    if (!present(msg)) return;
    syncFrameClock(msg->timeStamp);
}

void Space::onMainEntityGenerate(std::shared_ptr<MainEntityGenerate> msg) {
    if (!present(msg)) return;
    // Must come before the id is stored, because clear zeroes mainRoleID.
    clear();
    mainRoleID = msg->entityID;
    auto entity =
        EntityCreator::inst().createEntity("MainRole", msg->entityID, static_cast<int>(msg->propNum), msg->properties);
    es[entity->id] = entity;
    entity->isMainRole = true;
    mainRole = entity;
    if (!onMainEntityCreated.empty()) onMainEntityCreated(entity);
}

void Space::onEnterAOI(std::shared_ptr<EnterAOI> msg) {
    if (!present(msg)) return;
    enterAOI(*msg);
}

void Space::enterAOI(const EnterAOI& msg) {
    const std::uint64_t id = msg.entityID;
    TDebug::logInfo("--------------OnEnterAOI: " + std::to_string(id));
    std::shared_ptr<Entity> entity;
    // The main role already exists, so its properties are refreshed and it is announced again. For
    // other entities a known id is refused and the first entity stays as it was.
    if (isMainRole(id) && mainRole) {
        mainRole->unPackProps(msg.propNum, msg.properties);
        entity = mainRole;
    } else {
        if (es.count(id)) {
            TDebug::logError("the entity had already existed in my aoi range , error occur " + std::to_string(id) +
                             " ,type " + msg.entityType);
            return;
        }
        entity = EntityCreator::inst().createEntity(msg.entityType, id, msg.propNum, msg.properties);
        entity->isMainRole = false;
        es[id] = entity;
    }
    // The entity's own hook runs before the listeners, which thus see its effects.
    entity->onEnterAOI();
    if (!onEntityEnterAOI.empty()) onEntityEnterAOI(entity);
}

void Space::onLeaveAOI(std::shared_ptr<LeaveAOI> msg) {
    if (!present(msg)) return;
    leaveAOI(msg->entityID);
}

void Space::leaveAOI(std::uint64_t id) {
    engine::Log::info("............onLeaveAOI:" + std::to_string(id));
    if (isMainRole(id) && mainRole) {
        // The copy keeps the role alive should a listener replace mainRole. The role stays in es
        // and is not destroyed, and here listeners are told before its hook runs.
        auto role = mainRole;
        if (!onEntityLeaveAOI.empty()) onEntityLeaveAOI(role);
        role->onLeaveAOI();
        return;
    }
    auto it = es.find(id);
    if (it == es.end()) {
        TDebug::logError("the entity not in my aoi range!!! " + std::to_string(id));
        return;
    }
    auto entity = it->second;
    entity->onLeaveAOI();
    // Erased by id, not through it, since the hook above may have changed es and made the iterator
    // invalid. Listeners are told afterwards, when getEntity no longer finds the entity; the local
    // pointer keeps it alive until destroyEntity.
    es.erase(id);
    if (!onEntityLeaveAOI.empty()) onEntityLeaveAOI(entity);
    EntityCreator::inst().destroyEntity(entity);
}

void Space::onEntityAOIS(std::shared_ptr<EntityAOIS> msg) {
    if (!present(msg)) return;
    auto& chunks = msg->aoi_data.getArray();
    // The array can be longer than its used part, so usedLength sets the end and the array's size
    // caps it.
    const int count = msg->aoi_data.usedLength;
    for (int i = 0; i < count && i < static_cast<int>(chunks.size()); ++i) {
        const auto& chunk = chunks[static_cast<std::size_t>(i)];
        if (!chunk) continue;
        stream.ResetByFixByteArray(*chunk);
        // A chunk cut short is skipped like an unknown kind; the batch goes on.
        int kind = -1;
        // Guards decoding only; errors from applying a message pass to the caller. The first byte
        // picks the message: chunks starting 1, 0 and 7 give an enter, a leave and a logged error.
        try {
            kind = stream.ReadByte();
            if (kind == 0) _tmpLeaveAoi->unMarshal(stream);
            else if (kind == 1) _tmpEnterAoi->unMarshal(stream);
        } catch (const engine::Error& e) {
            TDebug::logError(std::string("EntityAOIS chunk does not decode: ") + e.what());
            continue;
        }
        if (kind == 0) leaveAOI(_tmpLeaveAoi->entityID);
        else if (kind == 1) enterAOI(*_tmpEnterAoi);
        else TDebug::logError("wrong message");
    }
}

void Space::onPropsSync(std::shared_ptr<PropSyncClient> msg) {
    if (!present(msg)) return;
    auto entity = getEntity(msg->entityID);
    if (!entity) {
        TDebug::logError("receive aoi prop message but not found entity, id " + std::to_string(msg->entityID));
        return;
    }
    auto& data = msg->data;
    // Copies just the used bytes: a 64-byte buffer with usedLength 20 gives a block of 20.
    engine::Bytes block(data.getArray().begin(), data.getArray().begin() + data.usedLength);
    entity->updateProps(msg->num, block);
}

void Space::onRPCMsg(std::shared_ptr<RPCMsg> msg) {
    if (!present(msg)) return;
    auto entity = getEntity(msg->entityID);
    if (!entity) {
        TDebug::logError("onRPCMsg not find entity, id " + std::to_string(msg->entityID) + " ,method name " +
                         msg->methodName);
        return;
    }
    engine::ValueList args;
    try {
        // A record of an id the catalogue lacks stays as its bytes; the call is delivered all the same.
        if (!MsgHelper::ArgsUnpack(msg->args, args, true))
            TDebug::logError("onRPCMsg record argument of unknown id kept as bytes, id " +
                             std::to_string(msg->entityID) + " ,method name " + msg->methodName);
    } catch (const engine::Error& e) {
        TDebug::logError("onRPCMsg arguments do not decode, id " + std::to_string(msg->entityID) + " ,method name " +
                         msg->methodName + ": " + e.what());
        // Arguments that do not decode stop the call before the entity or a listener sees it.
        return;
    }
    entity->callRpc(msg->methodName, args);
    // Only calls on the main role are also fired as events, after the entity has handled them. A
    // method "Foo" fires "RPC_Foo" with the argument list, then "on_RPCLuaEvent" with that name
    // and the list wrapped as one value.
    if (isMainRole(entity->id)) {
        const std::string name = "RPC_" + msg->methodName;
        Events::fire(name, args);
        Events::fire("on_RPCLuaEvent", name, engine::Value(args));
    }
}

void Space::onEntityBaseProps(std::shared_ptr<EntityBaseProps> msg) {
    if (!msg) TDebug::logError("onEntityBaseProps msg is null");
}

// Ivrel calls this when the connection ends. It takes the other entities out of es but leaves
// spaceID and the round-board manager alone, which onLeaveSpace handles.
void Space::leaveSpace() {
    // Collected first, because erasing from es, or a hook that changes it, would invalidate the
    // loop over it.
    std::vector<std::shared_ptr<Entity>> others;
    for (const auto& [id, entity] : es)
        if (entity && entity != mainRole) others.push_back(entity);
    for (const auto& entity : others) {
        entity->onLeaveAOI();
        es.erase(entity->id);
        if (!onEntityLeaveAOI.empty()) onEntityLeaveAOI(entity);
    }
    // The main role goes last and stays in es and mainRole.
    if (auto role = mainRole) {
        role->onLeaveAOI();
        if (!onEntityLeaveAOI.empty()) onEntityLeaveAOI(role);
    }
}

}  // namespace Morvek
