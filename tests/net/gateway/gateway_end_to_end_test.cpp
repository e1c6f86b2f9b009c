// End to end over loopback: HTTP login, the gateway connection with its handshake, heartbeats
// and pings against the test gateway peer, reconnection and its limit.
#include <algorithm>
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net/messages/handshake_messages.h"
#include "net/stream/events.h"
#include "support/belun_test_util.h"

namespace {

using namespace Morvek;
using nettest::what;
using testsupport::GatewayPeer;

class GatewayEndToEnd : public ::testing::Test {
protected:
    void loginToPeer(bool hb = true) {
        w.replyWithGateway(peer.address(), hb);
        w.belun->Login(w.server.url(), "ann", "pw", "ch", std::nullopt);
        ASSERT_TRUE(w.stepUntil([&] { return w.belun->IsLoggedIn(); })) << testing::PrintToString(w.trace);
    }
    std::size_t indexOf(const std::string& line) const {
        auto it = std::find(w.trace.begin(), w.trace.end(), line);
        return static_cast<std::size_t>(it - w.trace.begin());
    }
    GatewayPeer peer;
    nettest::BelunWorld w;
};

TEST_F(GatewayEndToEnd, LoginVerifiedThenHeartbeatsAndPingsFlow) {
    int owner = 0;
    Events::add("ClientVertifySucceedRet", &owner,
                [&](engine::Value) { w.trace.push_back("event ClientVertifySucceedRet"); });
    w.belun->OnPacket().add([&](ChannelTypes, const engine::Value& p) {
        if (p.object<ClientVertifySucceedRet>()) w.trace.push_back("packet ClientVertifySucceedRet");
        if (auto ping = p.object<Ping>(); ping && ping->Id == 4242) w.trace.push_back("packet Ping 4242");
    });
    loginToPeer();
    ASSERT_TRUE(w.stepUntil([&] { return w.has("packet ClientVertifySucceedRet"); }));
    EXPECT_LT(indexOf("connecting Gateway"), indexOf("loginSuccess"));
    EXPECT_EQ(indexOf("loginSuccess") + 1, indexOf("connected Gateway"));
    EXPECT_LT(indexOf("event ClientVertifySucceedRet"), indexOf("packet ClientVertifySucceedRet"));
    const auto reqs = peer.vertifyRequests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].uid, 7u);
    EXPECT_EQ(reqs[0].token, "ab");
    EXPECT_EQ(w.belun->Token()->UID, 7u);
    EXPECT_EQ(w.belun->Focus(), ChannelTypes::Gateway);

    // Pings are answered by the peer's echo.
    ASSERT_TRUE(w.stepUntil([&] { return w.belun->Ping() >= 0; }));
    EXPECT_GE(peer.count(GatewayPeer::PingId), 1);

    // A frame sent compressed and scrambled arrives whole.
    GatewayPeer::Bytes body{0x92, 0x10, 0, 0, 1, 0, 0, 0};  // Id 4242, Timestamp 1
    peer.sendFrame(GatewayPeer::PingId, body, true, true);
    ASSERT_TRUE(w.stepUntil([&] { return w.has("packet Ping 4242"); }));

    // Silence: heartbeats go out after 3 s of real time without a frame.
    peer.setSilent(true);
    ASSERT_TRUE(w.stepUntil([&] { return peer.count(GatewayPeer::HeartBeatId) >= 2; }, 0.5));
    EXPECT_TRUE(w.belun->IsLoggedIn());  // heartbeats that can be sent never disconnect
    EXPECT_GT(w.belun->TotalSentBytes(), 0);
    EXPECT_GT(w.belun->TotalReceiveBytes(), 0);
    Events::remove(&owner);
}

TEST_F(GatewayEndToEnd, ThePeerClosesAndTheClientReconnectsWithoutLosingBytes) {
    loginToPeer();
    GatewayPeer::Bytes noise(1000);
    std::uint32_t x = 12345;
    for (auto& b : noise) b = static_cast<std::uint8_t>((x = x * 1103515245u + 12345u) >> 24);  // does not compress
    const auto frame = GatewayPeer::encodeFrame(500, noise, false, false);
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(w.belun->Send(frame, 0, static_cast<int>(frame.size())), API::Socket::SendResults::Faild);
    // The peer can count the frames before the send completions have reached the counters.
    ASSERT_TRUE(w.stepUntil([&] { return peer.count(500) == 5 && w.belun->TotalSentBytes() >= 5000; }));
    const auto sent = w.belun->TotalSentBytes();
    const auto received = w.belun->TotalReceiveBytes();

    // A reset is a socket error, which is reconnected (an orderly close by the peer is not).
    peer.resetConnection();
    ASSERT_TRUE(w.stepUntil([&] { return w.has("reconnected Gateway"); })) << testing::PrintToString(w.trace);
    EXPECT_TRUE(w.has("reconnecting Gateway"));
    EXPECT_EQ(peer.accepted(), 2);
    EXPECT_EQ(peer.vertifyRequests().size(), 2u);
    EXPECT_FALSE(w.has("logout null"));
    EXPECT_TRUE(w.belun->IsLoggedIn());
    // The replaced connection's bytes still count, and the new handshake's come on top.
    EXPECT_GE(w.belun->TotalSentBytes(), sent + 19);
    EXPECT_GE(w.belun->TotalReceiveBytes(), received);
}

TEST_F(GatewayEndToEnd, AfterTheReconnectionLimitTheCloseIsFinal) {
    loginToPeer();
    peer.stopAccepting();
    peer.resetConnection();
    // Attempts are paced (up to two seconds apart): long frames get through the hundred of them.
    ASSERT_TRUE(w.stepUntil([&] { return w.trace.back().rfind("closed Gateway", 0) == 0; }, 0.5))
        << testing::PrintToString(w.trace);
    EXPECT_TRUE(w.has("reconnecting Gateway"));
    EXPECT_FALSE(w.has("reconnected Gateway"));
    EXPECT_LT(indexOf("reconnecting Gateway"), w.trace.size() - 2);
    EXPECT_THAT(w.trace[w.trace.size() - 2], testing::StartsWith("logout "));
    EXPECT_FALSE(w.belun->IsLoggedIn());
    EXPECT_EQ(w.belun->Token(), nullptr);
    EXPECT_EQ(w.belun->Focus(), ChannelTypes::Unknow);
    EXPECT_EQ(peer.accepted(), 1);
}

TEST_F(GatewayEndToEnd, AnOrderlyCloseByThePeerIsFinal) {
    loginToPeer();
    peer.closeConnection();
    ASSERT_TRUE(w.stepUntil([&] { return w.has("closed Gateway null"); })) << testing::PrintToString(w.trace);
    EXPECT_TRUE(w.has("logout null"));
    EXPECT_FALSE(w.has("reconnecting Gateway"));
    EXPECT_FALSE(w.belun->IsLoggedIn());
}

TEST_F(GatewayEndToEnd, ARefusedVerificationEndsAtTheTimeoutWithoutReconnecting) {
    peer.setVerify(GatewayPeer::Verify::Refuse);
    w.replyWithGateway(peer.address(), false);
    w.belun->Login(w.server.url(), "ann", "pw", "ch", std::nullopt);
    ASSERT_TRUE(w.stepUntil([&] { return peer.vertifyRequests().size() == 1; }));
    ASSERT_TRUE(w.stepUntil([&] { return !w.failures.empty(); }, 0.5));
    EXPECT_EQ(what(w.failures[0]), "Authorizing Timeout");
    ASSERT_TRUE(w.stepUntil([&] { return w.has("closed Gateway Authorizing Timeout"); }));
    EXPECT_TRUE(w.has("logout Authorizing Timeout"));
    EXPECT_FALSE(w.has("reconnecting Gateway"));
    EXPECT_EQ(peer.accepted(), 1);
    EXPECT_FALSE(w.belun->IsLoggedIn());
}

}  // namespace

namespace {

// What a hostile gateway sends once the client is logged in, and where the client ends up: on a
// new verified connection, still on the same one, or logged out. Never a crash or a hang.
TEST(GatewayHostilePeer, Table) {
    enum class Outcome { Reconnected, Stays, LoggedOut };
    struct Case {
        const char* name;
        std::function<void(GatewayPeer&)> act;
        Outcome outcome;
    };
    const Case cases[] = {
        {"a length beyond any frame",
         [](GatewayPeer& p) {
             p.sendBytes({0xff, 0xff, 0xff, 0, 71, 0});
         },
         Outcome::Reconnected},
        {"a compressed frame that is no snappy block",
         [](GatewayPeer& p) {
             p.sendBytes({5, 0, 0, 0x01, 71, 0, 0xff, 0xff, 0xff});
         },
         Outcome::Stays},
        {"an unknown message id",
         [](GatewayPeer& p) {
             p.sendFrame(60000, {1, 2, 3});
         },
         Outcome::Stays},
        {"a reset", [](GatewayPeer& p) { p.resetConnection(); }, Outcome::Reconnected},
        {"an orderly close", [](GatewayPeer& p) { p.closeConnection(); }, Outcome::LoggedOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GatewayPeer hostile;
        nettest::BelunWorld world;
        world.replyWithGateway(hostile.address(), true);
        world.belun->Login(world.server.url(), "ann", "pw", "ch", std::nullopt);
        ASSERT_TRUE(world.stepUntil([&] { return world.belun->IsLoggedIn(); })) << testing::PrintToString(world.trace);
        c.act(hostile);
        switch (c.outcome) {
            case Outcome::Reconnected:
                EXPECT_TRUE(world.stepUntil([&] { return world.has("reconnected Gateway"); }))
                    << testing::PrintToString(world.trace);
                EXPECT_EQ(hostile.accepted(), 2);
                break;
            case Outcome::Stays: {
                int frames = 0;
                world.stepUntil([&] { return ++frames > 25; });  // 25 frames for whatever would follow
            }
                EXPECT_FALSE(world.has("reconnecting Gateway")) << testing::PrintToString(world.trace);
                EXPECT_EQ(hostile.accepted(), 1);
                break;
            case Outcome::LoggedOut:
                EXPECT_TRUE(world.stepUntil([&] { return world.has("logout null"); }))
                    << testing::PrintToString(world.trace);
                EXPECT_FALSE(world.has("reconnecting Gateway"));
                break;
        }
        EXPECT_EQ(world.belun->IsLoggedIn(), c.outcome != Outcome::LoggedOut);
    }
}

}  // namespace

namespace {

// The real plugin chain under contention: verification handshakes on the I/O threads while the
// main thread sends every frame and a packet listener sends from inside its delivery, as scripts
// do. Meant for the tsan preset as well.
TEST(GatewayStress, RealHandshakesAgainstSendsFromTheMainThreadAndFromListeners) {
    GatewayPeer peer;
    nettest::BelunWorld w;
    w.replyWithGateway(peer.address(), true);
    const auto frame = GatewayPeer::encodeFrame(500, {1, 2, 3, 4}, false, false);
    int pings = 0;
    w.belun->OnPacket().add([&](ChannelTypes, const engine::Value& p) {
        if (auto ping = p.object<Ping>(); ping && ping->Id == 4242) {
            ++pings;
            w.belun->Send(frame, 0, static_cast<int>(frame.size()));
        }
    });
    constexpr int kRounds = 30;
    for (int round = 0; round < kRounds; ++round) {
        w.belun->Login(w.server.url(), "ann", "pw", "ch", std::nullopt);
        ASSERT_TRUE(w.stepUntil([&] {
            w.belun->Send(frame, 0, static_cast<int>(frame.size()));  // refused until verified
            return w.belun->IsLoggedIn();
        })) << "round "
            << round << testing::PrintToString(w.trace);
        peer.sendFrame(GatewayPeer::PingId, {0x92, 0x10, 0, 0, 1, 0, 0, 0});  // Id 4242
        ASSERT_TRUE(w.stepUntil([&] { return pings == round + 1; }))
            << "round " << round << testing::PrintToString(w.trace);
        w.belun->Logout(nullptr);
        // The close waits for the queued frames to leave: the next login begins once it is done.
        ASSERT_TRUE(w.stepUntil([&] {
            return std::count(w.trace.begin(), w.trace.end(), "closed Gateway null") == round + 1;
        })) << "round "
            << round << testing::PrintToString(w.trace);
    }
    EXPECT_TRUE(peer.waitCount(500, kRounds));
}

}  // namespace
