/*
 * Drives a Space without a network: a test builds a message body, decodes it and fires it as an
 * event, or calls the space directly. Entity hooks, space callbacks and the enter and leave events
 * append to one trace, so the tests can check the order between them and not just that they
 * happened. Roundboard calls and script events go to lists of their own. Entity types, event
 * handlers and the debug mode are shared beyond a single Space, so the fixture sets them up before
 * a test and takes them back after it.
 */
#include "net/space/space.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/tdebug.h"
#include "net/space/entity_creator.h"
#include "net/space/frames.h"
#include "net/stream/event_center.h"
#include "net/stream/events.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "support/space_test_util.h"

namespace {

using namespace Morvek;
using namespace spacetest;
using testing::ElementsAre;

// The registry creates the entities from their type alone, so they cannot be handed the fixture
// and reach its trace through this pointer. It is null outside a test, and note() then records
// nothing.
std::vector<std::string>* gTrace = nullptr;

// Records its hooks into the fixture's trace.
struct Probe : Entity {
    // Appends the hook name and the id, for example "leaveHook 5".
    void note(const std::string& what) {
        if (gTrace) gTrace->push_back(what + " " + std::to_string(id));
    }
    void onEnterAOI() override { note("enterHook"); }
    void onLeaveAOI() override { note("leaveHook"); }
    // Recorded separately from leaving because the two do not always go together: a LeaveAOI
    // message for an ordinary entity ends in uninit, while leaveSpace drops entities without it.
    void uninit() override { note("uninit"); }
};

class SpaceTest : public testing::Test {
protected:
    void SetUp() override {
        EventCenter::recordMainThread();
        gTrace = &trace;
        // Read before the next line overwrites it, so TearDown can restore it. Info and error
        // output are both switched on because many tests check log lines.
        savedMode = TDebug::currentMode;
        TDebug::initTDebugMode(DebugMode::info | DebugMode::error);
        // Both names create a Probe, so the main role and ordinary entities leave the same kind of
        // trace.
        for (const char* name : {"MainRole", "Probe"}) EntityCreator::inst().reg(name, EntityClass::of<Probe>());
        frames = engine::GameObject::create("clock")->addComponent<Frames>();
        // Keeps the owner passed in, so a test can check that the space hands itself to the
        // factory.
        Space::setRoundboardManagerFactory([this](Space* owner) {
            madeFor = owner;
            return std::make_shared<RecordingRoundboard>(&managerCalls);
        });
        space.init();
        // Callbacks are recorded as "enterCb" and "leaveCb", apart from the "enterHook" and
        // "leaveHook" of the entity, since their relative order is part of what is tested.
        space.onEntityEnterAOI +=
            [this](std::shared_ptr<Entity> e) { trace.push_back("enterCb " + std::to_string(e->id)); };
        space.onEntityLeaveAOI +=
            [this](std::shared_ptr<Entity> e) { trace.push_back("leaveCb " + std::to_string(e->id)); };
        Events::add("onEnterSpace", this,
                    [this](std::uint32_t map) { trace.push_back("onEnterSpace " + std::to_string(map)); });
        Events::add("onLeaveSpace", this, [this] { trace.push_back("onLeaveSpace"); });
        // A null argument pointer is stored as an empty list. Names accumulate, but luaArgs holds
        // just the arguments of the latest call.
        Events::add("on_RPCLuaEvent", this, [this](std::string name, EventArgs args) {
            lua.push_back(name);
            luaArgs = args ? *args : engine::ValueList{};
        });
    }
    void TearDown() override {
        // Must run while the fixture's members are alive. The trace and managerCalls are declared
        // after the space and so are destroyed before it, yet letting go of the manager still
        // writes to managerCalls.
        space.destroy();
        // The handlers captured this fixture, so they have to be gone before it is destroyed.
        Events::remove(this);
        auto& types = EntityCreator::inst().protoTypes;
        // Takes out just the two names added in SetUp and leaves other registered types in place.
        types.erase(std::remove_if(types.begin(), types.end(),
                                   [](auto& t) { return t.first == "MainRole" || t.first == "Probe"; }),
                    types.end());
        TDebug::initTDebugMode(savedMode);
        // Comes after the space is destroyed, so hooks that run during that still have a list to
        // write to.
        gTrace = nullptr;
    }
    // The message type supplies both the event name and the decoder, so a body cannot be fired
    // under the name of another message. An empty body is enough for a message without fields,
    // such as LeaveSpace.
    template <class Msg>
    void fire(const std::vector<std::uint8_t>& body) {
        Events::fire(Msg::ClassName, engine::Value(decode<Msg>(body)));
    }
    void generateMain(std::uint64_t id) {
        Props p;
        p.rec("HP", "uint32").u32(10);
        fire<MainEntityGenerate>(mainEntityGenerateBody(id, p));
    }
    // The name is derived from the id, so entity 5 is called "p5".
    void enter(std::uint64_t id, const std::string& type = "Probe") {
        Props p;
        p.rec("Name", "string").str("p" + std::to_string(id));
        fire<EnterAOI>(enterAOIBody(id, type, p));
    }
    bool logged(const std::string& part) const { return log.contains(part); }

    engine::Log::Capture log;
    engine::World world;
    Frames* frames = nullptr;
    // Declared after the world, so the world is still there when the space is destroyed.
    Space space;
    std::vector<std::string> trace;
    std::vector<std::string> managerCalls;
    Space* madeFor = nullptr;
    std::vector<std::string> lua;
    engine::ValueList luaArgs;
    int savedMode = 0;
};

TEST_F(SpaceTest, MainEntityGenerationClearsAndCreatesTheMainRoleWithoutEvents) {
    // Put in beforehand so that the clear done by the generation has something to remove.
    enter(5);
    std::vector<std::shared_ptr<Entity>> created;
    space.onMainEntityCreated += [&](std::shared_ptr<Entity> e) { created.push_back(e); };
    generateMain(9);
    auto role = space.getMainRole();
    ASSERT_NE(role, nullptr);
    EXPECT_TRUE(role->isMainRole);
    EXPECT_EQ(role->type, "MainRole");
    EXPECT_EQ(role->getProp("HP"), engine::Value(std::uint32_t{10}));
    EXPECT_EQ(space.getMainRoleID(), 9u);
    EXPECT_EQ(space.getAllEntities().size(), 1u);  // entity 5 went with the clear
    EXPECT_EQ(space.getEntity(5), nullptr);
    EXPECT_THAT(created, ElementsAre(role));
    EXPECT_TRUE(logged("--------------清空Space内容-------------"));
}

TEST_F(SpaceTest, EnterAndLeaveOfOtherEntities) {
    generateMain(9);
    // Drops what the setup recorded, so the trace below starts with entity 5.
    trace.clear();
    enter(5);
    auto e = space.getEntity(5);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->isMainRole);
    EXPECT_EQ(e->getProp("Name"), engine::Value("p5"));
    EXPECT_TRUE(logged("--------------OnEnterAOI: 5"));

    enter(5);  // duplicate: logged, nothing called
    EXPECT_TRUE(logged("the entity had already existed in my aoi range , error occur 5 ,type Probe"));
    fire<LeaveAOI>(leaveAOIBody(77));
    EXPECT_TRUE(logged("the entity not in my aoi range!!! 77"));

    fire<LeaveAOI>(leaveAOIBody(5));
    EXPECT_TRUE(logged("............onLeaveAOI:5"));
    EXPECT_EQ(space.getEntity(5), nullptr);
    // An ordinary entity runs its own hook before the callback both ways, and uninit comes last.
    // The duplicate enter and the leave of unknown id 77 add nothing.
    EXPECT_THAT(trace, ElementsAre("enterHook 5", "enterCb 5", "leaveHook 5", "leaveCb 5", "uninit 5"));
}

TEST_F(SpaceTest, EnterAndLeaveOfTheMainRoleKeepIt) {
    generateMain(9);
    auto role = space.getMainRole();
    std::vector<std::string> changes;
    role->onPropChange +=
        [&](const std::string& n, const engine::Value&, const engine::Value&) { changes.push_back(n); };
    trace.clear();
    Props p;
    p.rec("HP", "uint32").u32(42);
    // An enter with the main role's id updates the existing object instead of making a second one.
    // HP goes from 10 to 42 without a change event, unlike a property sync.
    fire<EnterAOI>(enterAOIBody(9, "MainRole", p));
    EXPECT_EQ(space.getAllEntities().size(), 1u);
    EXPECT_EQ(space.getMainRole(), role);
    EXPECT_EQ(role->getProp("HP"), engine::Value(std::uint32_t{42}));
    EXPECT_TRUE(changes.empty());
    fire<LeaveAOI>(leaveAOIBody(9));
    EXPECT_EQ(space.getEntity(9), role);
    // For the main role a leave message runs the callback before the hook, the reverse of an
    // ordinary entity, and there is no uninit because the object is kept.
    EXPECT_THAT(trace, ElementsAre("enterHook 9", "enterCb 9", "leaveCb 9", "leaveHook 9"));
}

TEST_F(SpaceTest, IdZeroBeforeAnyGenerationIsAnOrdinaryEntity) {
    // Zero is also the main role id when there is none, so comparing ids alone would take entity 0
    // for the main role.
    EXPECT_FALSE(space.isMainRole(0));
    enter(0);
    ASSERT_NE(space.getEntity(0), nullptr);
    EXPECT_FALSE(space.getEntity(0)->isMainRole);
    EXPECT_EQ(space.getMainRole(), nullptr);
    fire<LeaveAOI>(leaveAOIBody(0));
    EXPECT_EQ(space.getEntity(0), nullptr);
    EXPECT_THAT(trace, ElementsAre("enterHook 0", "enterCb 0", "leaveHook 0", "leaveCb 0", "uninit 0"));
}

TEST_F(SpaceTest, ClearKeepsTheMainRoleButNotItsId) {
    generateMain(9);
    auto role = space.getMainRole();
    // The role object stays reachable through getMainRole, but it leaves the entity table and its
    // id goes back to 0.
    space.clear();
    EXPECT_EQ(space.getMainRole(), role);
    EXPECT_EQ(space.getMainRoleID(), 0u);
    EXPECT_TRUE(space.getAllEntities().empty());
    // A later enter of the old id makes an ordinary entity, a leave finds nothing to keep.
    enter(9);
    EXPECT_FALSE(space.getEntity(9)->isMainRole);
    // With the main role id at 0, entity 9 no longer counts as the one to keep, so the table ends
    // up empty.
    space.leaveSpace();
    EXPECT_TRUE(space.getAllEntities().empty());
}

TEST_F(SpaceTest, BatchOfKinds1_7_0EntersOneLogsOnceAndRemovesOne) {
    generateMain(9);
    enter(4);
    trace.clear();
    Props p;
    p.rec("HP", "uint32").u32(3);
    // Kind 1 holds an enter body and kind 0 a leave body. Kind 7 is unknown: it is logged once and
    // skipped, and the chunks after it are still handled, which is why entity 4 leaves.
    fire<EntityAOIS>(entityAOISBody({chunk(1, enterAOIBody(6, "Probe", p)), chunk(7, {1, 2}), chunk(0, leaveAOIBody(4)),
                                     chunk(0, {1, 2, 3})}));  // the last is cut short
    ASSERT_NE(space.getEntity(6), nullptr);
    EXPECT_EQ(space.getEntity(6)->getProp("HP"), engine::Value(std::uint32_t{3}));
    EXPECT_EQ(space.getEntity(4), nullptr);
    EXPECT_EQ(log.count("wrong message"), 1u);
    EXPECT_TRUE(logged("EntityAOIS chunk does not decode"));
    EXPECT_THAT(trace, ElementsAre("enterHook 6", "enterCb 6", "leaveHook 4", "leaveCb 4", "uninit 4"));
}

TEST_F(SpaceTest, PropertySyncRaisesOneEventPerRecord) {
    enter(5);
    std::vector<std::string> changes;
    space.getEntity(5)->onPropChange += [&](const std::string& n, const engine::Value& o, const engine::Value& v) {
        changes.push_back(n + ":" + o.toString() + ">" + v.toString());
    };
    Props p;
    p.rec("Name", "string").str("p5");
    p.rec("Gold", "int32").i32(-2);
    fire<PropSyncClient>(propSyncBody(5, p));
    // Name is synced to the value it already had and still raises an event, so listeners cannot
    // take an event to mean that the value differs. Gold had no earlier value, so its old side is
    // empty.
    EXPECT_THAT(changes, ElementsAre("Name:p5>p5", "Gold:>-2"));
    fire<PropSyncClient>(propSyncBody(6, p));
    EXPECT_TRUE(logged("receive aoi prop message but not found entity, id 6"));
}

TEST_F(SpaceTest, EntityCallsReachTheEntityAndForTheMainRoleTheScripts) {
    generateMain(9);
    enter(5);
    std::vector<std::string> calls;
    // The id is captured by value because the loop variable changes, while the shared list is
    // captured by reference.
    for (auto id : {5u, 9u})
        space.getEntity(id)->onRpcMessage += [&, id](const std::string& m, const engine::ValueList& a) {
            calls.push_back(std::to_string(id) + " " + m + " " + std::to_string(a.size()));
        };
    std::vector<std::string> rpcEvents;
    // The event name is the method name with "RPC_" in front, and the parameter types have to
    // match the decoded arguments, here an int32 and a string.
    Events::add("RPC_Hit", this, [&](std::int32_t n, std::string s) { rpcEvents.push_back(std::to_string(n) + s); });
    // int32 7, string "x"
    const std::vector<std::uint8_t> args{7, 7, 0, 0, 0, 11, 1, 0, 'x'};
    // A call on an ordinary entity reaches that entity's listeners and goes no further.
    fire<RPCMsg>(rpcBody(5, "Hit", args));
    EXPECT_THAT(calls, ElementsAre("5 Hit 2"));
    EXPECT_TRUE(rpcEvents.empty());
    EXPECT_TRUE(lua.empty());

    // The same call on the main role is delivered three ways: to the entity, as "RPC_Hit" with
    // separate arguments, and as on_RPCLuaEvent with the name and the whole list.
    fire<RPCMsg>(rpcBody(9, "Hit", args));
    EXPECT_THAT(calls, ElementsAre("5 Hit 2", "9 Hit 2"));
    EXPECT_THAT(rpcEvents, ElementsAre("7x"));
    EXPECT_THAT(lua, ElementsAre("RPC_Hit"));
    ASSERT_EQ(luaArgs.size(), 2u);
    EXPECT_TRUE(luaArgs[0].is<std::int32_t>());
    EXPECT_TRUE(luaArgs[1].is<std::string>());

    fire<RPCMsg>(rpcBody(3, "Hit", args));
    EXPECT_TRUE(logged("onRPCMsg not find entity, id 3 ,method name Hit"));
    fire<RPCMsg>(rpcBody(9, "Hit", {7, 1}));  // cut short: logged, nothing delivered
    EXPECT_TRUE(logged("onRPCMsg arguments do not decode"));
    // Still the two calls from before: neither the unknown entity 3 nor the cut-short arguments
    // got through to a listener.
    EXPECT_EQ(calls.size(), 2u);

    // A record of an id nobody registered: delivered with that argument as its bytes.
    std::vector<engine::Value> got;
    space.getEntity(5)->onRpcMessage += [&](const std::string&, const engine::ValueList& a) { got = a; };
    fire<RPCMsg>(rpcBody(5, "Hit", {7, 7, 0, 0, 0, 14, 0xff, 0xff, 2, 0, 0xAB, 0xCD}));
    EXPECT_TRUE(logged("onRPCMsg record argument of unknown id kept as bytes"));
    // The int32 ahead of the record is still decoded, so one unknown record does not cost the call
    // its other arguments. The stored bytes are the record's content alone, without the id and
    // length in front of it.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], engine::Value(std::int32_t{7}));
    ASSERT_TRUE(got[1].is<engine::Bytes>());
    EXPECT_EQ(got[1].as<engine::Bytes>(), (engine::Bytes{0xAB, 0xCD}));
}

TEST_F(SpaceTest, EnterSpaceCreatesTheManagerAndSyncsTheClockLeaveUndoesIt) {
    fire<EnterSpace>(enterSpaceBody(77, 3, 100));
    EXPECT_EQ(space.getSpaceID(), 77u);
    EXPECT_EQ(space.GetMapID(), 3u);
    ASSERT_NE(space.getRoundboardManager(), nullptr);
    EXPECT_EQ(madeFor, &space);
    EXPECT_TRUE(frames->isSyncClock);
    EXPECT_EQ(FrameTime::syncClockTimeStamp, 100u);
    space.update();
    EXPECT_THAT(managerCalls, ElementsAre("Init", "Update"));

    fire<LeaveSpace>({});
    EXPECT_EQ(space.getSpaceID(), 0u);
    // Leaving resets the space id to 0 but keeps the map id of the space just left.
    EXPECT_EQ(space.GetMapID(), 3u);
    EXPECT_EQ(space.getRoundboardManager(), nullptr);
    EXPECT_FALSE(frames->isSyncClock);
    EXPECT_THAT(managerCalls, ElementsAre("Init", "Update", "Destroy"));
    EXPECT_THAT(trace, ElementsAre("onEnterSpace 3", "onLeaveSpace"));

    // A leave without an enter: clock reset and the event, nothing else.
    fire<LeaveSpace>({});
    EXPECT_THAT(trace, ElementsAre("onEnterSpace 3", "onLeaveSpace", "onLeaveSpace"));
    // The manager was already gone, so the count stays at Init, Update and Destroy.
    EXPECT_EQ(managerCalls.size(), 3u);
}

TEST_F(SpaceTest, ASecondEnterSpaceDestroysTheOldManagerFirst) {
    fire<EnterSpace>(enterSpaceBody(1, 3, 100));
    // A weak pointer, because a shared one would keep the old manager alive and the expiry check
    // below could not succeed.
    std::weak_ptr<IRoundboardManager> first = space.getRoundboardManager();
    space.clear();  // a new main role: the manager is reset, not replaced
    fire<EnterSpace>(enterSpaceBody(2, 4, 200));
    EXPECT_TRUE(first.expired());
    EXPECT_NE(space.getRoundboardManager(), nullptr);
    // The old manager is destroyed before the new one is initialised, so the two are not active at
    // the same time.
    EXPECT_THAT(managerCalls, ElementsAre("Init", "Reset", "Destroy", "Init"));
    // TearDown calls destroy again after this, so a second call has to be harmless.
    space.destroy();
    EXPECT_THAT(managerCalls, ElementsAre("Init", "Reset", "Destroy", "Init", "Destroy"));
}

TEST_F(SpaceTest, WithoutAFactoryASpaceHasNoManager) {
    // Replaces the factory from SetUp. Entering still sets the space id and raises its event.
    Space::setRoundboardManagerFactory(nullptr);
    fire<EnterSpace>(enterSpaceBody(1, 3, 100));
    EXPECT_EQ(space.getRoundboardManager(), nullptr);
    EXPECT_EQ(space.getSpaceID(), 1u);
    EXPECT_THAT(trace, ElementsAre("onEnterSpace 3"));
    // Update, clear and leave each pass work on to the manager when there is one, so all three
    // have to cope with its absence.
    space.update();
    space.clear();
    fire<LeaveSpace>({});
    EXPECT_TRUE(managerCalls.empty());
}

TEST_F(SpaceTest, LeaveSpaceDropsOthersWithoutUninitAndKeepsTheMainRole) {
    generateMain(9);
    enter(4);
    enter(5);
    trace.clear();
    space.leaveSpace();
    // The main role leaves last although it was created first. Here its hook comes before its
    // callback, unlike after a LeaveAOI message. No uninit is recorded for the dropped entities.
    EXPECT_THAT(trace, ElementsAre("leaveHook 4", "leaveCb 4", "leaveHook 5", "leaveCb 5", "leaveHook 9", "leaveCb 9"));
    EXPECT_EQ(space.getAllEntities().size(), 1u);
    EXPECT_EQ(space.getMainRoleID(), 9u);
}

TEST_F(SpaceTest, BasePropsAreAcceptedAndSyncClockSyncs) {
    // Called directly with a null message, which is logged and not dereferenced.
    space.onEntityBaseProps(nullptr);
    EXPECT_TRUE(logged("onEntityBaseProps msg is null"));
    // The clock message sets the time stamp by itself, with no space entered beforehand.
    fire<SyncClock>(spacetest::Writer().u32(55).b);
    EXPECT_EQ(FrameTime::syncClockTimeStamp, 55u);
}

}  // namespace
