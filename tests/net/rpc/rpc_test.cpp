/*
 * Drives a real network object over a fake connector and a fake packer, and checks when each
 * remote call ends and with which code. The fixture connects in SetUp, and from then on time moves
 * only through tick, so every deadline is exact. Outcomes, stray packets, errors and the close all
 * append to one shared log, which lets a test compare their order as well as their content.
 * Responses are delivered by id through the fake socket, and the tests tick before they look for
 * the effect.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net/rpc/network.h"
#include "net/transport/belun_fragment.h"
#include "net/transport/channel.h"
#include "support/net_test_util.h"
#include "support/network_fakes.h"

namespace {

using Morvek::API::Network::INetwork;
using Morvek::API::Network::RpcStatesCode;
using namespace nettest;
using testing::ElementsAre;
using Code = RpcStatesCode;
using NoSuccess = std::function<void(engine::Value, const engine::Value&)>;

struct RpcTest : testing::Test {
    std::shared_ptr<FakeConnector> socket = std::make_shared<FakeConnector>();
    std::shared_ptr<Morvek::Channel::Channel> channel =
        std::make_shared<Morvek::Channel::Channel>(socket, std::make_shared<Morvek::BelunFragment>(), 0.0f);
    Morvek::Network::Network::Options options;
    std::shared_ptr<Morvek::Network::Network> net;
    std::shared_ptr<FakePacker> packer = std::make_shared<FakePacker>();
    std::vector<std::string> log;

    void SetUp() override {
        // Built here and not in a member initializer, so that a derived fixture's constructor can
        // still change options before they are passed on.
        net = std::make_shared<Morvek::Network::Network>(channel, options);
        net->SetPlugins(packer);
        net->OnPacket().add([this](INetwork&, const engine::Value& v) { log.push_back("packet " + v.kindName()); });
        net->OnClosed().add([this](INetwork&, std::exception_ptr) { log.push_back("closed"); });
        net->OnError().add([this](INetwork&, std::exception_ptr e) { log.push_back("error " + what(e)); });
        net->Connect(nullptr);
        socket->last().completeConnect();
        socket->last().inlineSend = true;
    }
    // Half a second is exact in binary, so six ticks add up to precisely 3 seconds and a test can
    // stand right on a deadline.
    void tick(float real = 0.5f) { net->Tick(real, real); }
    // Starts a call whose outcome lands in log as "ok <id> <result>" or "fail <id> <code>".
    Morvek::IRpcLaunch::WaitHandle call(const std::string& method = "m", float timeout = 0) {
        // A timeout of 0 leaves SetTimeout uncalled, so the network's own default applies.
        auto& launch = net->Rpc(method, {engine::Value(1)});
        if (timeout != 0) launch.SetTimeout(timeout);
        // Read before Send, because a refused send runs the failure callback inside Send, and that
        // callback already needs the id the packer is about to hand out.
        const int id = packer->nextId + 1;
        return launch.Send<engine::Value>(
            [this, id](engine::Value r, const engine::Value&) {
                log.push_back("ok " + std::to_string(id) + " " + r.toString());
            },
            [this, id](Code c, const engine::Value&) {
                log.push_back("fail " + std::to_string(id) + " " + std::to_string(static_cast<int>(c)));
            });
    }
    void respond(int id, int code, int result = -1) { socket->last().deliver(responseFrame(id, code, result)); }
};

TEST_F(RpcTest, DeadlinesAreStrictAndTimeoutZeroMeansThreeSeconds) {
    // Moves the clock off zero, so that deadlines are shown to count from the moment of the call.
    tick(1);
    call();                              // id 1, deadline t + 3
    call("m", 5);                        // id 2, deadline t + 5
    for (int i = 0; i < 6; ++i) tick();  // clock exactly t + 3
    EXPECT_TRUE(log.empty());
    // The clock now stands at t + 3.5. At exactly t + 3 the call was still pending, because a
    // deadline has to be passed, not merely reached.
    tick();
    EXPECT_THAT(log, ElementsAre("fail 1 408"));
    for (int i = 0; i < 3; ++i) tick();  // t + 5
    EXPECT_THAT(log, ElementsAre("fail 1 408"));
    tick();
    EXPECT_THAT(log, ElementsAre("fail 1 408", "fail 2 408"));
    EXPECT_EQ(net->PendingRpcCount(), 0u);

    // A response after the time-out changes nothing and is no packet.
    respond(1, 200, 7);
    // Had the late response been taken for an ordinary packet, the OnPacket handler would have
    // added a "packet" line.
    tick();
    EXPECT_THAT(log, ElementsAre("fail 1 408", "fail 2 408"));
}

// The network's own time-out stands in for a record that names none.
struct ShortRpcTimeoutTest : RpcTest {
    // Runs before SetUp, which builds the network from these options.
    ShortRpcTimeoutTest() { options.RpcTimeout = 1; }
};

TEST_F(ShortRpcTimeoutTest, ACallNamingNoTimeoutTakesTheNetworksOwn) {
    tick(1);
    call();        // id 1, deadline t + 1
    call("m", 5);  // id 2, deadline t + 5
    // Exactly on the deadline of call 1, which is therefore still pending; the next half second
    // passes it.
    tick(1);
    EXPECT_TRUE(log.empty());
    tick();
    EXPECT_THAT(log, ElementsAre("fail 1 408"));
}

// After a month of uptime a single-precision clock would no longer move by a tenth of a second.
TEST_F(RpcTest, DeadlinesHoldAfterAMonthOfUptime) {
    // This is 2,592,000 seconds. Neighbouring floats are 0.25 apart there, so adding 0.1 would
    // round back to the same value and no call would ever time out.
    tick(30 * 24 * 3600.f);
    call();
    // 29 steps make 2.9 seconds, short of the 3 second default. Three more make 3.2, which leaves
    // room for rounding in the sum.
    for (int i = 0; i < 29; ++i) tick(0.1f);
    EXPECT_TRUE(log.empty());
    for (int i = 0; i < 3; ++i) tick(0.1f);
    EXPECT_THAT(log, ElementsAre("fail 1 408"));
}

TEST_F(RpcTest, AResponseCompletesItsCallExactlyOnce) {
    auto handle = call();
    ASSERT_NE(handle, nullptr);
    // The handle works like an enumerator: MoveNext is true while the call is pending and false
    // once it has ended.
    EXPECT_TRUE(handle->MoveNext());
    respond(1, 200, 77);
    tick();
    EXPECT_FALSE(handle->MoveNext());
    EXPECT_THROW(handle->Reset(), engine::NotSupportedError);
    net->Disconnect(nullptr);
    // Five seconds, longer than the default time-out, show that a completed call is not failed
    // again by its old deadline.
    for (int i = 0; i < 10; ++i) tick();
    // The connection is closed, so this call fails with 502 and the 404 sent for it afterwards
    // adds nothing.
    call();
    respond(2, 404);
    tick();
    EXPECT_THAT(log, ElementsAre("ok 1 77", "closed", "fail 2 502"));
}

TEST_F(RpcTest, AFailureCodeFromTheServerReachesTheCaller) {
    call();
    respond(1, 404);
    respond(99, 200);  // no call waits for it: dropped
    tick();
    EXPECT_THAT(log, ElementsAre("fail 1 404"));
}

TEST_F(RpcTest, ClosingFailsEveryPendingCallBeforeOnClosed) {
    call();
    call();
    // Both calls fail with 409 in the order they were started, and their callbacks run before the
    // close is announced.
    net->Disconnect(nullptr);
    tick();
    EXPECT_THAT(log, ElementsAre("fail 1 409", "fail 2 409", "closed"));
    EXPECT_EQ(net->PendingRpcCount(), 0u);
}

TEST_F(RpcTest, ARefusedSendFailsAtOnceWith502) {
    auto auth = std::make_shared<FakeAuth>();  // never handshaken: not sendable
    net->SetPlugins(auth);
    // The failure callback has already run when Send returns, and a null handle tells the caller
    // there is nothing to wait for.
    EXPECT_EQ(call(), nullptr);
    EXPECT_THAT(log, ElementsAre("fail 1 502"));
    EXPECT_EQ(net->PendingRpcCount(), 0u);
}

TEST_F(RpcTest, MoreThan32CallsDoneInOnePassAllLeave) {
    for (int i = 0; i < 40; ++i) call();
    for (int id = 1; id <= 40; ++id) respond(id, 200, id);
    tick();
    EXPECT_EQ(log.size(), 40u);
    EXPECT_EQ(net->PendingRpcCount(), 0u);

    // These calls get no response and leave through the time-out instead: 7 ticks are 3.5 seconds,
    // and 40 + 70 gives the 110 log entries.
    for (int i = 0; i < 70; ++i) call();
    for (int i = 0; i < 7; ++i) tick();
    EXPECT_EQ(log.size(), 110u);
    EXPECT_EQ(net->PendingRpcCount(), 0u);
}

TEST_F(RpcTest, CallbacksMayStartCallsWhileTheTableIsWalked) {
    auto& launch = net->Rpc("m", {});
    // This is id 1 and the plain call below is id 2. Both expire at 3.5 seconds; the callback then
    // starts id 3, whose own deadline lies 3 seconds further on, so it is the one left pending.
    launch.Send<engine::Value>(NoSuccess(), [this](Code c, const engine::Value&) {
        log.push_back("first " + std::to_string(static_cast<int>(c)));
        call();  // started from inside the time-out pass
    });
    call();
    for (int i = 0; i < 7; ++i) tick();
    EXPECT_THAT(log, ElementsAre("first 408", "fail 2 408"));
    EXPECT_EQ(net->PendingRpcCount(), 1u);
    net->Disconnect(nullptr);
    tick();
    EXPECT_THAT(log, ElementsAre("first 408", "fail 2 408", "fail 3 409", "closed"));
}

TEST_F(RpcTest, ALaunchGoesOutOncePerRpcAndRpcResetsIt) {
    auto& launch = net->Rpc("m", {}).SetTimeout(5).SetStates(engine::Value("st"));
    std::vector<std::string> states;
    auto first =
        launch.Send<engine::Value>(NoSuccess(), [&](Code, const engine::Value& s) { states.push_back(s.toString()); });
    EXPECT_NE(first, nullptr);
    // The launcher has already been sent, so this returns null and takes no id from the packer.
    EXPECT_EQ(launch.Send([] {}, [] {}), nullptr);
    EXPECT_EQ(packer->nextId, 1);
    EXPECT_EQ(&net->Rpc("n", {}), &launch);  // the same launcher, re-armed with time-out 0
    launch.Send<engine::Value>(NoSuccess(),
                               [&](Code, const engine::Value& s) { states.push_back("second " + s.toString()); });
    for (int i = 0; i < 7; ++i) tick();
    // Nothing follows "second " because Rpc cleared the states along with the time-out. This call
    // ends at 3.5 seconds, while the first keeps its own 5 seconds and "st" and ends by 5.5.
    EXPECT_THAT(states, ElementsAre("second "));
    for (int i = 0; i < 4; ++i) tick();
    EXPECT_THAT(states, ElementsAre("second ", "st"));
}

TEST_F(RpcTest, NoRequestFromThePackerFailsWith501AtOnce) {
    std::vector<int> codes;
    // The method name "none" is the case in which the fake packer yields no request; the call
    // fails inside Send.
    auto handle = net->Rpc("none", {}).Send<int>(std::function<void(int)>(), std::function<void(Code)>([&](Code c) {
                                                     codes.push_back(static_cast<int>(c));
                                                 }));
    EXPECT_EQ(handle, nullptr);
    EXPECT_THAT(codes, ElementsAre(501));
}

TEST_F(RpcTest, TypedResults) {
    std::vector<int> results;
    net->Rpc("m", {}).Send<std::int32_t>(
        std::function<void(std::int32_t)>([&](std::int32_t r) { results.push_back(r); }), std::function<void(Code)>());
    net->Rpc("m", {}).Send([] {}, nullptr);  // form 3 with no failure callback
    net->Rpc("m", {}).Send(nullptr, [] {});  // form 3 with no success callback
    net->Rpc("m", {}).Send<std::string>(std::function<void(std::string)>([&](std::string) { results.push_back(-1); }),
                                        std::function<void()>());
    respond(1, 200, 77);
    respond(2, 200);
    respond(3, 200);
    // The success callback would push -1, but the mismatch goes to OnError instead, and the call
    // still leaves the table.
    respond(4, 200, 5);  // an int32 where a string is expected
    tick();
    EXPECT_THAT(results, ElementsAre(77));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_THAT(log[0], testing::StartsWith("error "));
    EXPECT_EQ(net->PendingRpcCount(), 0u);
}

TEST_F(RpcTest, AnIdAlreadyPendingIsRefused) {
    auto a = std::make_shared<Morvek::Network::RpcRecord<engine::Value>>(500);
    a->SetPacket(engine::Value(std::make_shared<TestRequest>(500, "m")));
    auto b = std::make_shared<Morvek::Network::RpcRecord<engine::Value>>(500);
    b->SetPacket(a->Packet());
    // The first record holds id 500 in the table. The second is refused by an exception, and the
    // count of 1 shows the first was left in place.
    EXPECT_NE(net->Rpc(a), nullptr);
    EXPECT_THROW(net->Rpc(b), engine::ArgumentError);
    EXPECT_EQ(net->PendingRpcCount(), 1u);
}

}  // namespace
