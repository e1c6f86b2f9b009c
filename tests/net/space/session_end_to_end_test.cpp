// The session manager against the test gateway peer: login, the space messages of a match start,
// an entity call on the main role, and the peer closing the connection.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net/messages/msg_const.h"
#include "net/space/frames.h"
#include "support/session_test_util.h"
#include "support/space_test_util.h"

namespace {

using namespace Morvek;
using namespace spacetest;
using testing::ElementsAre;

TEST(SessionEndToEnd, TheSpaceFollowsThePeerAndIsLeftOnceWhenItCloses) {
    std::vector<std::string> managerCalls;
    // Declared before the session world, so it is destroyed after it. The roundboards keep a
    // pointer to this vector and write to it when their space lets them go.
    sessiontest::SessionWorld s;
    RoundboardFactoryScope factory([&](Space*) { return std::make_shared<RecordingRoundboard>(&managerCalls); });
    s.record({"onConnectToGatewaySucceed", "onEnterSpace", "onNetErr", "RPC_Greet"});
    engine::ValueList luaArgs;
    // The argument pointer may be null, so it is tested before use. The list is copied because it
    // is compared long after the event has returned.
    Events::add("on_RPCLuaEvent", &s, [&](std::string name, EventArgs args) {
        s.events.push_back("on_RPCLuaEvent " + name);
        if (args) luaArgs = *args;
    });
    s.recordNoArgs("onLeaveSpace");
    ASSERT_TRUE(s.loginToPeer());
    ASSERT_TRUE(s.stepUntil([&] { return s.has("onConnectToGatewaySucceed gateway"); }));
    ASSERT_EQ(s.peer.vertifyRequests().size(), 1u);
    EXPECT_EQ(s.peer.vertifyRequests()[0].uid, 7u);
    EXPECT_EQ(s.ivrel->ClientToken()->UID, 7u);
    auto space = s.ivrel->getSpace();
    std::vector<std::string> seen;
    // Both callbacks are attached before a frame is sent, so the list starts with the first entity
    // to enter.
    space->onEntityEnterAOI += [&](std::shared_ptr<Entity> e) { seen.push_back("enter " + std::to_string(e->id)); };
    space->onEntityLeaveAOI += [&](std::shared_ptr<Entity> e) { seen.push_back("leave " + std::to_string(e->id)); };

    Props mainProps;
    mainProps.rec("Gold", "uint32").u32(30);
    // Generating the main role clears the space, so this frame has to come before the entities.
    // Sent after them, it would remove 21 and 22 again.
    s.peer.sendFrame(MsgConst::MainEntityGenerateID, mainEntityGenerateBody(9, mainProps));
    s.peer.sendFrame(MsgConst::EnterSpaceMsgID, enterSpaceBody(500, 12, 1000));
    Props a, b;
    a.rec("Name", "string").str("ann");
    b.rec("Name", "string").str("bob");
    s.peer.sendFrame(MsgConst::EnterAOIMsgID, enterAOIBody(21, "Player", a));
    // Entity 22 arrives inside a batch, as a chunk of kind 1 holding the same body that entity 21
    // got as a message of its own.
    s.peer.sendFrame(MsgConst::EntityAOISMsgID, entityAOISBody({chunk(1, enterAOIBody(22, "Player", b))}));
    // Entity 22 is in the last frame sent. With frames handled in sending order, its presence
    // means the earlier ones have been applied too, and the checks below rely on that.
    ASSERT_TRUE(s.stepUntil([&] { return space->getEntity(22) != nullptr; })) << testing::PrintToString(s.log.texts());

    EXPECT_EQ(space->getSpaceID(), 500u);
    EXPECT_EQ(space->GetMapID(), 12u);
    EXPECT_NE(space->getRoundboardManager(), nullptr);
    EXPECT_TRUE(Frames::inst->isSyncClock);
    EXPECT_TRUE(s.has("onEnterSpace 12"));
    ASSERT_NE(space->getMainRole(), nullptr);
    EXPECT_EQ(space->getMainRole()->getProp("Gold"), engine::Value(std::uint32_t{30}));
    EXPECT_EQ(space->getEntity(21)->getProp("Name"), engine::Value("ann"));
    EXPECT_EQ(space->getEntity(22)->type, "Player");

    std::vector<std::string> changes;
    space->getEntity(21)->onPropChange += [&](const std::string& n, const engine::Value& o, const engine::Value& v) {
        changes.push_back(n + ":" + o.toString() + ">" + v.toString());
    };
    Props sync;
    sync.rec("Name", "string").str("anna");
    // Entity 21 entered with a Name but no HP, so the old HP value prints as nothing and the
    // change reads "HP:>100".
    sync.rec("HP", "uint32").u32(100);
    s.peer.sendFrame(MsgConst::PropSyncClientID, propSyncBody(21, sync));
    // Greet(uint32 3, string "hi") on the main role.
    s.peer.sendFrame(MsgConst::RPCMsgID, rpcBody(9, "Greet", {3, 3, 0, 0, 0, 11, 2, 0, 'h', 'i'}));
    // The call was sent after the property sync, so its arrival also shows that the sync has been
    // handled.
    ASSERT_TRUE(s.stepUntil([&] { return s.has("on_RPCLuaEvent RPC_Greet"); })) << testing::PrintToString(s.events);
    EXPECT_THAT(changes, ElementsAre("Name:ann>anna", "HP:>100"));
    EXPECT_TRUE(s.has("RPC_Greet 3 hi")) << testing::PrintToString(s.events);
    ASSERT_EQ(luaArgs.size(), 2u);
    EXPECT_EQ(luaArgs[0], engine::Value(std::uint32_t{3}));
    EXPECT_EQ(luaArgs[1], engine::Value("hi"));

    // The list already holds the enters. Remembering its length lets the check below look only at
    // what the close adds.
    const std::size_t before = seen.size();
    s.peer.closeConnection();
    ASSERT_TRUE(s.stepUntil([&] { return s.has("onNetErr "); })) << testing::PrintToString(s.events);
    // One more step after the error gives a repeated round of leaves the chance to show up in the
    // list.
    s.world.step(0.02);
    const std::vector<std::string> leaves(seen.begin() + static_cast<long>(before), seen.end());
    EXPECT_THAT(leaves, ElementsAre("leave 21", "leave 22", "leave 9"));  // once, main role last
    // The entity left is the main role: it gets its leave callback but stays in the space.
    EXPECT_EQ(space->getAllEntities().size(), 1u);
    EXPECT_FALSE(s.has("onLeaveSpace"));  // leaving the connection is not a leave-space message
}

}  // namespace
