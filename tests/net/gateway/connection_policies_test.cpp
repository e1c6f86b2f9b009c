// Authentication, heartbeat, ping and reconnection plugins: the base policies and the gateway's.
#include <algorithm>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net/gateway/base_auth.h"
#include "net/gateway/base_reconnected.h"
#include "net/gateway/belun_auth.h"
#include "net/gateway/belun_heart_beat.h"
#include "net/gateway/belun_ping.h"
#include "net/gateway/belun_reconnection.h"
#include "net/messages/handshake_messages.h"
#include "net/messages/msg_service.h"
#include "net/rpc/belun_packer.h"
#include "net/rpc/network.h"
#include "net/transport/belun_fragment.h"
#include "net/transport/channel.h"
#include "net/transport/connection_exceptions.h"
#include "support/belun_network.h"
#include "support/fake_network.h"
#include "support/net_test_util.h"
#include "support/network_fakes.h"

namespace {

using namespace Morvek;
using API::Network::BaseAuth;
using API::Socket::SendResults;
using nettest::FakeNetwork;
using nettest::what;
using Bytes = std::vector<std::uint8_t>;

// A handshake whose agreement and verdicts the test sets.
class ScriptedAuth : public BaseAuth {
public:
    Agreement agreement;  // nil: no handshake
    AcceptResults verdict = AcceptResults::Ignore;

protected:
    // Calls back at once, so Authorized has already sent the packet when it returns and the tests
    // can look at the result without ticking.
    void GetAuthorizedAgreement(Protocol protocol) override { protocol(agreement); }
    AcceptResults AcceptAuthorized(const engine::Value&) override { return verdict; }
};

// Collects what a handshake does through its three callbacks. They capture this, so the probe must
// outlive any tick or packet that can still end the handshake. Each send answers with result,
// which has to be set before start.
struct AuthProbe {
    std::vector<engine::Value> sent;
    SendResults result = SendResults::Success;
    int successes = 0;
    std::vector<std::exception_ptr> failures;
    void start(BaseAuth& auth) {
        auth.Authorized(
            [this](const engine::Value& p) {
                sent.push_back(p);
                return result;
            },
            [this] { ++successes; }, [this](std::exception_ptr e) { failures.push_back(e); });
    }
};

TEST(BaseAuth, NullAuthAcceptsAtOnceWithoutSending) {
    API::Network::NullAuth auth;
    AuthProbe probe;
    probe.start(auth);
    EXPECT_EQ(probe.successes, 1);
    EXPECT_TRUE(probe.sent.empty());
    EXPECT_TRUE(auth.Authenticated());
    // True means that the packet is not part of the handshake and may go on to the listeners.
    EXPECT_TRUE(auth.Acceptable(engine::Value(Ping::Generate())));
}

TEST(BaseAuth, ASecondHandshakeWhileOneRunsIsRefused) {
    ScriptedAuth auth;
    auth.agreement.Packet = engine::Value(Ping::Generate());
    AuthProbe probe;
    probe.start(auth);
    ASSERT_EQ(probe.sent.size(), 1u);
    try {
        // The refusal is thrown to the second caller and not sent to a failure callback, and the
        // first handshake keeps running.
        probe.start(auth);
        FAIL() << "no error";
    } catch (const engine::InvalidCredentialError& e) {
        EXPECT_STREQ(e.what(), "Authentication is in progress");
    }
    EXPECT_TRUE(auth.Authorizing());
}

TEST(BaseAuth, TheTimeoutIsStrict) {
    ScriptedAuth auth;
    auth.agreement.Packet = engine::Value(Ping::Generate());
    AuthProbe probe;
    // Puts the clock at 0.25 s before the start. If the deadline counted from zero, the twelve
    // ticks below would reach 3.25 s and fail too early.
    auth.Tick(0, 0.25f);  // the deadline counts from the handshake's start
    probe.start(auth);
    // A quarter is exact in binary, so the sum is 3 s without rounding. Reaching the limit is
    // still in time; the extra millisecond below goes past it.
    for (int i = 0; i < 12; ++i) auth.Tick(0, 0.25f);  // exactly 3 s
    EXPECT_TRUE(probe.failures.empty());
    auth.Tick(0, 0.001f);
    ASSERT_EQ(probe.failures.size(), 1u);
    EXPECT_TRUE(nettest::is<engine::InvalidCredentialError>(probe.failures[0]));
    EXPECT_EQ(what(probe.failures[0]), "Authorizing Timeout");
    auth.Tick(0, 5.f);
    EXPECT_EQ(probe.failures.size(), 1u);  // at most once
    // A packet after the failure.
    try {
        // The timeout leaves the handshake neither running nor authenticated. A late packet in
        // that state throws, and is neither accepted nor quietly dropped.
        auth.Acceptable(engine::Value(Ping::Generate()));
        FAIL() << "no error";
    } catch (const engine::AuthenticationError& e) {
        EXPECT_STREQ(e.what(), "Authentication system is changed");
    }
}

// The handshake's deadline after a month of uptime, ticked in tenths of a second (a float clock
// of that size moves in 0.25 s steps or not at all).
TEST(BaseAuth, TheDeadlineHoldsAfterAMonthOfUptime) {
    ScriptedAuth auth;
    auth.agreement.Packet = engine::Value(Ping::Generate());
    AuthProbe probe;
    auth.Tick(0, 30 * 24 * 3600.f);
    probe.start(auth);
    // 29 ticks give about 2.9 s and three more about 3.2 s. Staying a tenth or more away from 3 s
    // on both sides keeps the rounding of 0.1f from deciding the result.
    for (int i = 0; i < 29; ++i) auth.Tick(0, 0.1f);
    EXPECT_TRUE(probe.failures.empty());
    for (int i = 0; i < 3; ++i) auth.Tick(0, 0.1f);
    EXPECT_EQ(probe.failures.size(), 1u);
}

TEST(BaseAuth, VerdictsAndSendResults) {
    struct Case {
        SendResults send;
        BaseAuth::AcceptResults verdict;
        int successes;
        const char* failure;
    };
    // A null failure means that the failure callback must stay silent. Pending counts as sent,
    // while Faild and Ignore both end the handshake. With the Ignore verdict neither callback
    // runs, since the handshake goes on waiting.
    const Case cases[] = {
        {SendResults::Success, BaseAuth::AcceptResults::Success, 1, nullptr},
        {SendResults::Pending, BaseAuth::AcceptResults::Success, 1, nullptr},
        {SendResults::Success, BaseAuth::AcceptResults::Faild, 0, "Authorization failed"},
        {SendResults::Success, BaseAuth::AcceptResults::Ignore, 0, nullptr},
        {SendResults::Faild, BaseAuth::AcceptResults::Success, 0, "Send Authorized Faild"},
        {SendResults::Ignore, BaseAuth::AcceptResults::Success, 0, "Send Authorized Faild"},
    };
    for (const auto& c : cases) {
        ScriptedAuth auth;
        auth.agreement.Packet = engine::Value(Ping::Generate());
        auth.verdict = c.verdict;
        AuthProbe probe;
        probe.result = c.send;
        probe.start(auth);
        // A refused send ends the handshake inside start, so those rows get no packet and their
        // Success verdict is never asked for.
        if (auth.Authorizing()) {
            // False even for the Success verdict: the packet that answers the handshake is used up
            // by it and does not reach the listeners.
            EXPECT_FALSE(auth.Acceptable(engine::Value(Ping::Generate())));
        }
        EXPECT_EQ(probe.successes, c.successes);
        if (c.failure) {
            ASSERT_EQ(probe.failures.size(), 1u);
            EXPECT_EQ(what(probe.failures[0]), c.failure);
        } else {
            EXPECT_TRUE(probe.failures.empty());
        }
    }
}

TEST(BaseAuth, AListIsSentInOrderUntilOneFails) {
    ScriptedAuth auth;
    auto a = Ping::Generate(), b = Ping::Generate(), c = Ping::Generate();
    a->Id = 1, b->Id = 2, c->Id = 3;
    // A list as the packet means several sends, one for each element, and not one send of the
    // whole list.
    auth.agreement.Packet = engine::Value(engine::ValueList{engine::Value(a), engine::Value(b), engine::Value(c)});
    int calls = 0;
    AuthProbe probe;
    // The probe gives the same result for every send, so this sender counts for itself: the first
    // packet succeeds, the second fails and the third is never tried. The failure is reported
    // once.
    auth.Authorized([&](const engine::Value&) { return ++calls == 2 ? SendResults::Faild : SendResults::Success; },
                    [] {}, [&](std::exception_ptr e) { probe.failures.push_back(e); });
    EXPECT_EQ(calls, 2);
    ASSERT_EQ(probe.failures.size(), 1u);
}

// An absent text leaves Token unset, which is a different case from having no token object at all;
// the handshake reports the two with different errors.
std::shared_ptr<ClientToken> token(std::uint64_t uid, std::optional<std::string> text) {
    auto t = std::make_shared<ClientToken>();
    t->UID = uid;
    t->Token = std::move(text);
    return t;
}

TEST(BelunAuth, TheHandshakeFrameForUid7AndTokenAb) {
    MsgService::Create();
    nettest::BelunNetwork stack;
    auto& socket = stack.socket;
    auto& net = stack.net;
    auto tok = token(7, "ab");
    // The plugin asks for the token through a callback and does not hold one. This provider
    // answers at once, so the handshake frame can leave as soon as the connection is up.
    net->SetPlugins(std::make_shared<BelunAuth>([tok](const auto& cb) { cb(tok); }));
    std::vector<std::string> events;
    net->OnConnected().add([&](API::Network::INetwork&) { events.push_back("connected"); });
    net->Connect(nullptr);
    socket->script = nullptr;
    socket->last().inlineSend = true;
    socket->last().completeConnect();
    // The length covers the id and the body but not itself or the flags: 2 for the id, 1 for
    // Source, 8 for UID, 2 for the token's size and 2 for its characters make 15. The whole frame
    // has 19 bytes.
    const Bytes golden{0x0F, 0x00, 0x00, 0x00, 0x01, 0x00,              // length 15, flags, id 1
                       0x00,                                            // Source
                       0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // UID
                       0x02, 0x00, 'a',  'b'};                          // token
    EXPECT_EQ(socket->last().sent(), golden);
    EXPECT_FALSE(net->Sendable());
    // The socket is connected, but until the handshake succeeds an ordinary packet is turned away
    // with Ignore and does not get in between the handshake's frames.
    EXPECT_EQ(net->Send(engine::Value(Ping::Generate())), SendResults::Ignore);

    // A refusal is ignored; the success answer authenticates.
    socket->last().deliver({0x02, 0x00, 0x00, 0x00, 0x03, 0x00});
    net->Tick(0.1f, 0.1f);
    EXPECT_FALSE(net->Connected());
    socket->last().deliver({0x14, 0x00, 0x00, 0x00, 0x02, 0x00, 0, 7, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    net->Tick(0.1f, 0.1f);
    EXPECT_TRUE(net->Connected());
    EXPECT_THAT(events, testing::ElementsAre("connected"));
    net->Disconnect(nullptr);
    net->Dispose();
}

TEST(BelunAuth, TokenProblemsFailTheHandshake) {
    // The null pointer gives InvalidCredentialError and the token without text gives
    // ArgumentError. Both arrive through the failure callback, before anything has been sent.
    for (auto tok : {std::shared_ptr<ClientToken>(), token(1, std::nullopt)}) {
        BelunAuth auth([tok](const auto& cb) { cb(tok); });
        AuthProbe probe;
        probe.start(auth);
        ASSERT_EQ(probe.failures.size(), 1u);
        EXPECT_TRUE(probe.sent.empty());
        if (!tok) {
            EXPECT_TRUE(nettest::is<engine::InvalidCredentialError>(probe.failures[0]));
            EXPECT_EQ(what(probe.failures[0]), "Token is null");
        } else {
            EXPECT_TRUE(nettest::is<engine::ArgumentError>(probe.failures[0]));
        }
    }
}

TEST(BelunAuth, OnlyTheSucceedAnswerAccepts) {
    BelunAuth auth([](const auto& cb) { cb(token(3, "t")); });
    AuthProbe probe;
    probe.start(auth);
    ASSERT_EQ(probe.sent.size(), 1u);
    auto req = probe.sent[0].object<ClientVertifyReq>();
    ASSERT_TRUE(req);
    EXPECT_EQ(req->UID, 3u);
    EXPECT_EQ(req->Token, (engine::Bytes{'t'}));
    EXPECT_FALSE(auth.Acceptable(engine::Value(ClientVertifyFailedRet::Generate())));
    EXPECT_FALSE(auth.Acceptable(engine::Value()));
    EXPECT_FALSE(auth.Authenticated());
    // Acceptable returns false for the refusal, the empty value and the success alike, so its
    // result does not tell the outcome. Authenticated and the success callback do.
    EXPECT_FALSE(auth.Acceptable(engine::Value(ClientVertifySucceedRet::Generate())));
    EXPECT_TRUE(auth.Authenticated());
    EXPECT_EQ(probe.successes, 1);
    EXPECT_TRUE(auth.Acceptable(engine::Value(Ping::Generate())));
}

TEST(Reconnection, PermissionTable) {
    FakeNetwork net;
    BaseReconnected base;
    base.Initialize(net);
    struct Case {
        const char* name;
        std::exception_ptr error;
        bool allowed;
    };
    // The decision rests on the exception's type, not on its text. Close relatives differ: a
    // missed heartbeat may reconnect but the final heartbeat error may not, and a plain
    // authentication error may while refused credentials may not.
    const Case cases[] = {
        {"requested close", nullptr, false},
        {"heartbeat give-up", std::make_exception_ptr(HeartBeatException("x")), false},
        {"refused credentials", std::make_exception_ptr(engine::InvalidCredentialError("x")), false},
        {"final close", std::make_exception_ptr(API::Network::ReconnectedException()), false},
        {"missed heartbeat", std::make_exception_ptr(API::Network::MissHeartBeatException()), true},
        {"connect time-out", std::make_exception_ptr(engine::TimeoutError("x")), true},
        {"socket error", std::make_exception_ptr(engine::IOError("x")), true},
        {"plain authentication error", std::make_exception_ptr(engine::AuthenticationError("x")), true},
    };
    for (const auto& c : cases) EXPECT_EQ(base.CanReconnect(c.error), c.allowed) << c.name;
}

TEST(Reconnection, AtMostMaxAttemptsInARowAndReplacedBytesAreKept) {
    FakeNetwork net;
    BaseReconnected base;
    base.Initialize(net);
    auto lost = std::make_exception_ptr(engine::IOError("lost"));
    net.sentBytes = 10;
    net.receiveBytes = 20;
    // Reconnect schedules an attempt and Tick dials it once its delay is over, so each round needs
    // both. Two seconds are longer than any of these three delays.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(base.Reconnect(lost)) << i;
        base.Tick(0, 2.0f);  // past each attempt's delay
    }
    EXPECT_EQ(net.connects, 3);
    EXPECT_EQ(base.ReconnectingCount(), 3);
    // The fourth request in a row is over the limit of three. The refusal also sets the count back
    // to zero, which is why Reconnect is accepted again further down.
    EXPECT_FALSE(base.Reconnect(lost));
    EXPECT_EQ(base.ReconnectingCount(), 0);
    EXPECT_EQ(base.LastException(), lost);
    // Three attempts report the replaced connection's 10 and 20 bytes once, not 30 and 60. Taking
    // them clears them, so a caller that adds them to its totals cannot count them twice.
    EXPECT_EQ(base.TakeReplacedBytes(), (std::pair<std::int64_t, std::int64_t>{10, 20}));
    EXPECT_EQ(base.TakeReplacedBytes(), (std::pair<std::int64_t, std::int64_t>{0, 0}));

    EXPECT_TRUE(base.Reconnect(lost));
    base.Reconnected();
    EXPECT_EQ(base.ReconnectingCount(), 1);  // until the connection has lasted
    base.Tick(0, 3.0f);
    EXPECT_EQ(base.ReconnectingCount(), 0);

    BelunReconnection belun;
    belun.Initialize(net);
    EXPECT_EQ(belun.MaxReconnectingCount(), 100);
    // Nothing ticks in this loop, so it counts accepted requests and not dialled connections. The
    // hundred and first request is refused and ends it.
    int attempts = 0;
    while (belun.Reconnect(lost)) ++attempts;
    EXPECT_EQ(attempts, 100);
}

TEST(BelunHeartBeat, MissTable) {
    struct Case {
        int count;
        SendResults send;
        int sends;
        bool disconnects;
    };
    // Counts of zero or less send nothing. From 1 on, one heartbeat is sent for each call. The
    // disconnect needs both a count above 3 and a failed or ignored send: 3 with Faild stays
    // connected, 4 with Faild does not, 4 with Pending does.
    const Case cases[] = {
        {0, SendResults::Faild, 0, false},   {-1, SendResults::Faild, 0, false}, {1, SendResults::Faild, 1, false},
        {2, SendResults::Ignore, 1, false},  {3, SendResults::Faild, 1, false},  {4, SendResults::Success, 1, false},
        {4, SendResults::Pending, 1, false}, {4, SendResults::Faild, 1, true},   {9, SendResults::Ignore, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        FakeNetwork net;
        net.sendResult = c.send;
        BelunHeartBeat hb;
        hb.Initialize(net);
        hb.MissHeartBeat(c.count);
        // This must be fatal: the next check reads the first element, which does not exist if
        // nothing was sent.
        ASSERT_EQ(static_cast<int>(net.sent.size()), c.sends);
        if (c.sends) {
            EXPECT_TRUE(net.sent[0].object<HeartBeat>());
        }
        ASSERT_EQ(net.disconnects.size(), c.disconnects ? 1u : 0u);
        if (c.disconnects) {
            EXPECT_TRUE(nettest::is<API::Network::MissHeartBeatException>(net.disconnects[0]));
        }
    }
}

TEST(BelunHeartBeat, ThreeReconnectableDisconnectsPerWindowThenFinal) {
    FakeNetwork net;
    // Heartbeats that can be sent never lead to a disconnect, so each send has to fail for the
    // window's counter to move.
    net.sendResult = SendResults::Faild;
    BelunHeartBeat hb;
    hb.Initialize(net);
    EXPECT_TRUE(hb.UseHeatBeat());
    // The misses come at 0, 9 and 18 s, and the last tick brings the clock to 27 s. The fourth
    // miss is still inside the 30 s window and exceeds the limit of three.
    for (int i = 0; i < 3; ++i) {
        hb.MissHeartBeat(4);
        hb.Tick(0, 9.f);
    }
    hb.MissHeartBeat(4);  // 27 s into the window
    ASSERT_EQ(net.disconnects.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(nettest::is<API::Network::MissHeartBeatException>(net.disconnects[i]));
    EXPECT_TRUE(nettest::is<HeartBeatException>(net.disconnects[3]));
    EXPECT_EQ(what(net.disconnects[3]), "Try to reconnect too many times(>3) in 30 seconds");

    // 27 and 3 make 30 s, which closes the window. The next miss is the first of a new one, so it
    // is reconnectable again and the count is 1.
    hb.Tick(0, 3.f);  // the window ends at 30 s
    hb.MissHeartBeat(4);
    ASSERT_EQ(net.disconnects.size(), 5u);
    EXPECT_TRUE(nettest::is<API::Network::MissHeartBeatException>(net.disconnects[4]));
    EXPECT_EQ(hb.DissconnectCount(), 1);

    // Both limits are read when a miss happens, so changing them takes effect at once; with a
    // limit of 0 the very next miss is final. The message drops a zero fraction, giving 30 above,
    // but keeps 12.5.
    hb.MaxDissconnectMinute = 0;
    hb.MaxDissconnectCycle = 12.5f;
    hb.MissHeartBeat(4);
    EXPECT_EQ(what(net.disconnects.back()), "Try to reconnect too many times(>0) in 12.5 seconds");
}

std::shared_ptr<Ping> pingOf(const engine::Value& v) { return v.object<Ping>(); }

TEST(BelunPing, ScheduleInScaledTime) {
    FakeNetwork net;
    BelunPing ping;
    ping.Initialize(net);
    ping.Tick(0.1f, 0.1f);  // not sendable: nothing
    EXPECT_TRUE(net.sent.empty());
    net.sendable = true;
    // The first ping leaves on the first tick that finds the network sendable, without waiting for
    // an interval.
    ping.Tick(0.1f, 0.1f);
    ASSERT_EQ(net.sent.size(), 1u);
    EXPECT_EQ(pingOf(net.sent[0])->Id, 1u);
    // After 49 ticks about 4.9 s have passed and no second ping is due. The following 0.11 s
    // brings the sum to about 5.01 s, clear of the 5 s mark whatever the rounding of 0.1f.
    for (int i = 0; i < 49; ++i) ping.Tick(0.1f, 0.1f);  // 4.9 s
    EXPECT_EQ(net.sent.size(), 1u);
    ping.Tick(0.11f, 0.11f);
    ASSERT_EQ(net.sent.size(), 2u);
    EXPECT_EQ(pingOf(net.sent[1])->Id, 2u);
    // The first argument is the scaled time and the second the real one. Twenty real seconds with
    // no scaled time send nothing, so a paused game does not ping.
    for (int i = 0; i < 200; ++i) ping.Tick(0.f, 0.1f);  // time scale 0
    EXPECT_EQ(net.sent.size(), 2u);

    ping.SetPingInterval(2.f);  // the next one leaves at the next sendable tick
    ping.Tick(0.f, 0.f);
    EXPECT_EQ(net.sent.size(), 3u);
}

TEST(BelunPing, AnswerMatchingAndExpiry) {
    FakeNetwork net;
    net.sendable = true;
    BelunPing ping;
    ping.Initialize(net);
    EXPECT_EQ(ping.Ping(), -1);
    ping.Tick(0.f, 0.f);
    auto sent = pingOf(net.sent.at(0));
    // Id and Timestamp are both copied from the ping that was sent: the first is matched against
    // the newest ping, the second is where the round trip is measured from.
    auto answer = Ping::Generate();
    answer->Id = sent->Id;
    answer->Timestamp = sent->Timestamp;
    // Scaled time stands still here while real time moves by 6 times 20 ms. The round trip is
    // therefore measured in real time, unlike the sending schedule.
    for (int i = 0; i < 6; ++i) ping.Tick(0.f, 0.02f);  // 120 ms
    ping.AcceptPacket(engine::Value(answer));
    const int rtt = ping.Ping();
    EXPECT_NEAR(rtt, 120, 1);                                 // the frame clock's millisecond granularity
    ping.AcceptPacket(engine::Value(HeartBeat::Generate()));  // not a ping: ignored
    EXPECT_EQ(ping.Ping(), rtt);
    // A measured value lasts 10 s of real time: at 9.9 s it still stands, and at about 10.01 s it
    // falls back to -1.
    ping.Tick(0.f, 9.9f);
    EXPECT_EQ(ping.Ping(), rtt);
    ping.Tick(0.f, 0.11f);  // 10 s after the answer
    EXPECT_EQ(ping.Ping(), -1);

    ping.AcceptPacket(engine::Value(answer));
    EXPECT_GE(ping.Ping(), 0);
    // The first ping has id 1, so this answer carries 0. A mismatch does not leave the last value
    // standing but sets it back to -1.
    answer->Id = sent->Id - 1;  // an older ping's answer
    ping.AcceptPacket(engine::Value(answer));
    EXPECT_EQ(ping.Ping(), -1);
}

TEST(BelunPing, TheMillisecondClockDoesNotLoseTimeEachFrame) {
    FakeNetwork net;
    BelunPing ping;
    ping.Initialize(net);
    for (int i = 0; i < 1000; ++i) ping.Tick(0.0167f, 0.0167f);
    // Truncating each frame's 16.7 ms would give 16000.
    EXPECT_NEAR(ping.TimeMillisecond(), 16700, 1);
}

TEST(BelunPing, AnswersOnAnotherThreadAreRaceFree) {
    FakeNetwork net;
    net.sendable = true;
    BelunPing ping;
    ping.Initialize(net);
    std::atomic<bool> stop{false};
    std::thread receiver([&] {
        auto answer = Ping::Generate();
        while (!stop.load()) {
            // Answering the current id keeps this thread on the path that stores a result while
            // the main thread ticks. The answer object belongs to this thread alone.
            answer->Id = ping.PingId();
            ping.AcceptPacket(engine::Value(answer));
            (void)ping.Ping();
        }
    });
    // 20000 ticks of 0.01 s are 200 s, enough for about 40 pings at the 5 s interval, so new pings
    // are started while answers arrive.
    for (int i = 0; i < 20000; ++i) ping.Tick(0.01f, 0.01f);
    // Must come before join, since the receiver loops until it sees the flag.
    stop = true;
    receiver.join();
    EXPECT_GT(net.sent.size(), 0u);
}

// The real reconnection plugin on a network over a scripted socket.
struct ReconnectingNetwork : testing::Test {
    std::shared_ptr<nettest::FakeConnector> socket = std::make_shared<nettest::FakeConnector>();
    std::shared_ptr<Channel::Channel> channel =
        std::make_shared<Channel::Channel>(socket, std::make_shared<BelunFragment>(), 3.0f);
    std::shared_ptr<Network::Network> net = std::make_shared<Network::Network>(channel);
    // Kept apart from the network so that a test can ask the plugin for its count and for a
    // waiting attempt.
    std::shared_ptr<BaseReconnected> reconnection = std::make_shared<BaseReconnected>();
    std::vector<std::string> events;

    void SetUp() override {
        net->SetPlugins(std::make_shared<nettest::FakePacker>());
        net->SetPlugins(std::make_shared<nettest::FakeAuth>());
        net->SetPlugins(reconnection);
        net->OnClosed().add(
            [this](API::Network::INetwork&, std::exception_ptr e) { events.push_back("closed " + what(e)); });
        net->OnReconnected().add([this](API::Network::INetwork&) { events.push_back("reconnected"); });
    }
    void tick(float seconds) { net->Tick(seconds, seconds); }
    // The newest attempt connects and passes its handshake.
    void handshake() {
        // Each call asks for last() again, so the steps act on the newest socket. The order is
        // that of a real connection: it opens, the handshake's send completes, the answer arrives,
        // and the tick lets the network process it.
        socket->last().completeConnect();
        socket->last().drainSends();
        socket->last().deliver(nettest::textFrame("welcome"));
        tick(0.01f);
    }
    // An IOError is one of the errors that allow a reconnection; a null reason would make the
    // close final.
    void drop() { socket->last().failReceive(std::make_exception_ptr(engine::IOError("reset"))); }
};

// A gateway that verifies and then drops every connection at once: each attempt waits longer
// than the one before, and the limit is reached since no connection lasted a heartbeat interval.
TEST_F(ReconnectingNetwork, APeerThatDropsEveryConnectionReachesTheLimitAtAPace) {
    net->Connect(nullptr);
    handshake();
    std::vector<double> waits;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        // Taken before the drop, because the first attempt may be dialled right away and would
        // otherwise be missed by the comparison.
        const std::size_t before = socket->sockets.size();
        drop();
        double waited = 0;
        while (socket->sockets.size() == before && waited < 10) tick(0.05f), waited += 0.05;
        waits.push_back(waited);
        handshake();
    }
    EXPECT_LT(waits[0], 0.1);
    // The waited time is a sum of 0.05 steps in floating point, so the lower bounds leave a small
    // margin for a sum that ends just under 0.25 or 0.5.
    EXPECT_GE(waits[1], 0.25 - 1e-6);
    EXPECT_GE(waits[2], 0.5 - 1e-6);
    // The fourth drop exceeds the limit of three and closes with the drop's own error. Four
    // sockets are the first connection and its three attempts; the 5 s tick shows that no further
    // one follows.
    drop();
    tick(5);
    EXPECT_EQ(events.back(), "closed reset");
    EXPECT_EQ(socket->sockets.size(), 4u);
}

// A connection that lasts a heartbeat interval starts the count again.
TEST_F(ReconnectingNetwork, AConnectionThatLastsResetsTheCount) {
    net->Connect(nullptr);
    handshake();
    // Five rounds are more than the limit of three. Without the reset after each lasting
    // connection the fourth drop would be final.
    for (int round = 0; round < 5; ++round) {
        drop();
        // Ticks for at most 3 s until the newest socket is an open one, meaning that the next
        // attempt has been dialled and can be given its handshake.
        for (int i = 0; i < 60 && socket->last().isClosed(); ++i) tick(0.05f);
        handshake();
        // Has to follow the handshake, because the count is cleared by time spent connected and
        // not by the reconnection itself.
        tick(3.0f);
    }
    EXPECT_EQ(std::count(events.begin(), events.end(), "reconnected"), 5);
    EXPECT_EQ(reconnection->ReconnectingCount(), 0);
}

// The user's close while the next attempt waits ends the reconnection: nothing dials again.
TEST_F(ReconnectingNetwork, AUserCloseBetweenTwoAttemptsEndsTheReconnection) {
    net->Connect(nullptr);
    handshake();
    drop();
    socket->last().completeConnect(std::make_exception_ptr(engine::IOError("refused")));  // attempt 1 fails
    ASSERT_TRUE(reconnection->AttemptScheduled());
    const std::size_t attempts = socket->sockets.size();
    // The wait between attempts still counts as something to close: the call reports BeClosed, and
    // the closed event carries the user's null reason instead of the refused attempt's error.
    EXPECT_EQ(net->Disconnect(nullptr), API::Socket::CloseResults::BeClosed);
    tick(5);
    EXPECT_EQ(socket->sockets.size(), attempts);
    EXPECT_EQ(events.back(), "closed null");
    EXPECT_FALSE(net->Reconnecting());
}

}  // namespace
