// The network over a real TCP connection: completions on the I/O threads, deliveries on the
// test's thread inside Tick. The stress test is meant for the tsan preset.
#include <chrono>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net/rpc/network.h"
#include "net/transport/belun_fragment.h"
#include "net/transport/channel.h"
#include "net/transport/socket_connector.h"
#include "support/loopback_peer.h"
#include "support/net_test_util.h"
#include "support/network_fakes.h"

namespace {

using Morvek::API::Network::INetwork;
using Morvek::API::Network::RpcStatesCode;
using Morvek::API::Socket::SendResults;
using Morvek::API::Socket::SocketStatus;
using namespace nettest;
using namespace std::chrono_literals;

// Real stack, built from the bottom up. The members are initialised in the order they are
// declared, and the channel needs the socket just as the network needs the channel, so the three
// declarations must keep their order.
struct Gateway {
    explicit Gateway(const engine::IPEndPoint& ep)
        : socket(std::make_shared<Morvek::Socket::TcpConnector>("gateway", ep)),
          channel(std::make_shared<Morvek::Channel::Channel>(socket, std::make_shared<Morvek::BelunFragment>(), 3.0f)),
          net(std::make_shared<Morvek::Network::Network>(channel)) {}
    // No waiting for the I/O threads: the network and channel are safe to drop at any time.
    ~Gateway() { net->Disconnect(nullptr); }
    // Ticks until pred holds (at most about five seconds).
    template <class Pred>
    bool tickUntil(Pred pred) {
        for (int i = 0; i < 5000; ++i) {
            // The tick comes before the test of pred, so whatever pred reads has just been updated
            // by listeners on this thread and needs no lock.
            net->Tick(0.001f, 0.001f);
            if (pred()) return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }
    std::shared_ptr<Morvek::Socket::TcpConnector> socket;
    std::shared_ptr<Morvek::Channel::Channel> channel;
    std::shared_ptr<Morvek::Network::Network> net;
};

TEST(NetworkLoopback, EverythingIsDeliveredOnTheTickingThread) {
    testsupport::LoopbackPeer peer;
    Gateway g(peer.endPoint());
    auto packer = std::make_shared<FakePacker>();
    auto auth = std::make_shared<FakeAuth>();
    g.net->SetPlugins(packer);
    g.net->SetPlugins(auth);
    const auto main = std::this_thread::get_id();
    std::vector<std::string> events;
    bool offMain = false;
    auto log = [&](std::string s) {
        // Uses |= so that one call on a wrong thread stays recorded whatever comes after it.
        offMain |= std::this_thread::get_id() != main;
        events.push_back(std::move(s));
    };
    g.net->OnConnected().add([&](INetwork&) { log("connected"); });
    g.net->OnPacket().add([&](INetwork&, const engine::Value& v) {
        log("packet " + (v.object<TextMsg>() ? v.object<TextMsg>()->text : v.kindName()));
    });
    g.net->OnClosed().add([&](INetwork&, std::exception_ptr e) { log("closed " + what(e)); });
    bool called = false;
    g.net->Connect([&](Morvek::ConnectResults r, std::exception_ptr) {
        offMain |= std::this_thread::get_id() != main;
        called = r == Morvek::ConnectResults::Success;
    });

    // Nothing has ticked yet, so the handshake's "hello" has to leave from the I/O threads alone.
    ASSERT_TRUE(peer.waitReceived(textFrame("hello").size()));
    EXPECT_EQ(peer.received(), textFrame("hello"));
    peer.send(textFrame("welcome"));
    // Connected() can turn true on an I/O thread before a tick has delivered the event, hence the
    // second condition.
    ASSERT_TRUE(g.tickUntil([&] { return g.net->Connected() && !events.empty(); }));
    EXPECT_TRUE(called);

    std::vector<std::string> rpc;
    g.net->Rpc("sum", {engine::Value(1)})
        .Send<std::int32_t>(
            std::function<void(std::int32_t)>([&](std::int32_t r) { rpc.push_back(std::to_string(r)); }),
            std::function<void(RpcStatesCode)>());
    // The peer answers without reading the request. The reply names call 1, the first one made
    // here, with code 200 and result 3.
    peer.send(responseFrame(1, 200, 3));
    // The peer closes in the middle of a frame.
    Bytes half = textFrame("never");
    // Two bytes short, the frame is never complete, so "never" must not show up among the events,
    // while the close behind it must.
    half.resize(half.size() - 2);
    peer.send(half);
    peer.closeConnection();
    ASSERT_TRUE(g.tickUntil([&] { return !events.empty() && events.back().starts_with("closed"); }));
    EXPECT_THAT(events, testing::ElementsAre("connected", "packet welcome", "closed null"));
    EXPECT_THAT(rpc, testing::ElementsAre("3"));
    EXPECT_FALSE(offMain);
}

// Handshakes complete on the I/O threads while the main thread sends and ticks.
TEST(NetworkLoopback, HandshakesOnIoThreadsAgainstSendsFromTheMainThread) {
    testsupport::LoopbackPeer peer;
    peer.setEcho(true);  // the echoed "hello" is taken as the server's welcome
    struct EchoAuth : FakeAuth {
        // Turns the echoed "hello" into the "welcome" that FakeAuth expects and hands it on. Other
        // packets, such as echoed "traffic", are accepted without touching the handshake.
        bool Acceptable(const engine::Value& packet) override {
            auto t = packet.object<TextMsg>();
            if (t && t->text == "hello")
                return FakeAuth::Acceptable(engine::Value(std::make_shared<TextMsg>("welcome")));
            return true;
        }
    };
    Gateway g(peer.endPoint());
    auto auth = std::make_shared<EchoAuth>();
    g.net->SetPlugins(std::make_shared<FakePacker>());
    g.net->SetPlugins(auth);
    int connected = 0, closed = 0, packets = 0;
    g.net->OnConnected().add([&](INetwork&) { ++connected; });
    g.net->OnClosed().add([&](INetwork&, std::exception_ptr) { ++closed; });
    g.net->OnPacket().add([&](INetwork&, const engine::Value&) { ++packets; });
    const auto msg = engine::Value(std::make_shared<TextMsg>("traffic"));

    constexpr int kRounds = 10000;
    for (int round = 0; round < kRounds; ++round) {
        // Reset while no connection is open: the last round waited for its close, and Connect has
        // not yet set the I/O threads to work. Values left over from the last round would describe
        // a handshake that this connection has not made.
        auth->authenticated = false;
        auth->sendable = false;
        g.net->Connect(nullptr);
        // A handshake that never ends fails its round after ten seconds instead of hanging the
        // test.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!g.net->Connected() && std::chrono::steady_clock::now() < deadline) {
            g.net->Send(msg);  // refused until the handshake is done
            g.net->Tick(0, 0);
        }
        ASSERT_TRUE(g.net->Connected()) << "round " << round;
        EXPECT_NE(g.net->Send(msg), SendResults::Ignore);
        g.net->Disconnect(std::make_exception_ptr(engine::Error("round over")));
        // Waits for exactly one close per round, which also keeps the next Connect from starting
        // before this close has been delivered.
        ASSERT_TRUE(g.tickUntil([&] { return closed == round + 1; })) << "round " << round;
    }
    EXPECT_EQ(connected, kRounds);
    EXPECT_EQ(auth->handshakes, kRounds);
    // Only a lower bound: the echoed "hello" of each round is delivered as a packet, while echoes
    // of "traffic" may or may not arrive before the disconnect.
    EXPECT_GE(packets, kRounds);
}

}  // namespace
