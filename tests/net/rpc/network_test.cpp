/*
 * Drives the network from the test's own thread over a fake connector, so that each step of a
 * connection's life happens exactly where a test puts it. The fixture stacks the fake socket, a
 * real channel with its fragment codec, and the network, and its listeners write each event down
 * as a line of text. A test acts on the latest socket, which changes state and queues events at
 * once, then calls tick(), which runs the listeners, and compares the lines in order. Plugins
 * belong to one network object and are set before the connect whose handshake they take part in.
 * Without them a completed connect counts as connected, and received frames are delivered as
 * bytes.
 */
#include "net/rpc/network.h"

#include <future>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net/transport/belun_fragment.h"
#include "net/transport/channel.h"
#include "support/net_test_util.h"
#include "support/network_fakes.h"

namespace {

using Morvek::API::Network::INetwork;
using Morvek::API::Network::RpcStatesCode;
using Morvek::API::Socket::SendResults;
using Morvek::API::Socket::SocketStatus;
using namespace nettest;
using testing::ElementsAre;

// Text of a TextMsg, size of a byte array, or else the name of the value's kind. Byte contents are
// left out, so tests that care about them compare the arrays themselves.
std::string describe(const engine::Value& v) {
    if (auto t = v.object<TextMsg>()) return t->text;
    if (v.is<engine::Bytes>()) return "bytes " + std::to_string(v.as<engine::Bytes>().size());
    return v.kindName();
}

// Members are initialised in declaration order: the channel takes the socket and the network takes
// the channel, so these must stay in this order. The 3.0f is the span of silence in seconds after
// which the channel reports a miss, as the heartbeat test counts it.
struct NetworkTest : testing::Test {
    std::shared_ptr<FakeConnector> socket = std::make_shared<FakeConnector>();
    std::shared_ptr<Morvek::Channel::Channel> channel =
        std::make_shared<Morvek::Channel::Channel>(socket, std::make_shared<Morvek::BelunFragment>(), 3.0f);
    std::shared_ptr<Morvek::Network::Network> net = std::make_shared<Morvek::Network::Network>(channel);
    std::shared_ptr<FakePacker> packer = std::make_shared<FakePacker>();
    std::shared_ptr<FakeAuth> auth = std::make_shared<FakeAuth>();
    std::vector<std::string> events;
    std::thread::id mainThread = std::this_thread::get_id();
    bool offMain = false;

    void SetUp() override { listen(); }
    // A network of its own options in place of the fixture's.
    void remake(Morvek::Network::Network::Options options) {
        // The new network takes over the same channel. Listeners and plugins stay behind with the
        // old object, so the listeners are added again here and a test calls usePlugins() only
        // after remake().
        net = std::make_shared<Morvek::Network::Network>(channel, options);
        listen();
    }
    void listen() {
        // Each listener holds its own copy of this lambda, which points at the fixture. The flag
        // is only ever set, so one line logged off the test's thread is remembered until the end.
        auto log = [this](std::string line) {
            if (std::this_thread::get_id() != mainThread) offMain = true;
            events.push_back(std::move(line));
        };
        net->OnConnecting().add([log](INetwork&, const engine::IPEndPoint& ep) { log("connecting " + ep.toString()); });
        net->OnConnected().add([log](INetwork&) { log("connected"); });
        net->OnClosed().add([log](INetwork&, std::exception_ptr e) { log("closed " + what(e)); });
        net->OnReconnecting().add([log](INetwork&, std::exception_ptr e) { log("reconnecting " + what(e)); });
        net->OnReconnected().add([log](INetwork&) { log("reconnected"); });
        net->OnPacket().add([log](INetwork&, const engine::Value& v) { log("packet " + describe(v)); });
        net->OnError().add([log](INetwork&, std::exception_ptr e) { log("error " + what(e)); });
    }
    // Passes the same step for both times. At the default half second, six ticks make up the 3
    // seconds of one missed heartbeat.
    void tick(float real = 0.5f) { net->Tick(real, real); }
    void serverSends(const Bytes& frame) { socket->last().deliver(frame); }
    // Brings a closed network to the connected state and forgets the events of getting there, so
    // that a test sees only what follows. It also works without plugins, where "welcome" is just
    // another packet. Its one tick adds half a second of silence, which tests that count time have
    // to include.
    void connectAndHandshake() {
        net->Connect(nullptr);
        socket->last().completeConnect();
        socket->last().drainSends();
        serverSends(textFrame("welcome"));
        tick();
        events.clear();
    }
    void usePlugins() {
        net->SetPlugins(packer);
        net->SetPlugins(auth);
    }
};

TEST_F(NetworkTest, UsageErrorsUseTheirTexts) {
    try {
        Morvek::Network::Network n(nullptr);
        FAIL();
    } catch (const engine::ArgumentNullError& e) {
        EXPECT_STREQ(e.what(), "Param [channel] cannot be null");
    }
    // A missing error is reported through ADD_FAILURE, and an error of another type is not caught
    // here, so it fails the test as well.
    auto expectText = [](auto f, const char* text) {
        try {
            f();
            ADD_FAILURE() << "no error";
        } catch (const engine::NotSupportedError& e) {
            EXPECT_STREQ(e.what(), text);
        }
    };
    expectText([&] { (void)net->Ping(); }, "You must set plugin [IPing] first");
    // No packer has been set at this point; sending an object and making a call both need one and
    // give the same text.
    expectText([&] { net->Send(engine::Value(std::make_shared<TextMsg>("x"))); }, "Object Packet is not enabled");
    expectText([&] { net->Rpc("m", {}); }, "Object Packet is not enabled");
    net->SetPlugins(std::make_shared<FakePing>());
    EXPECT_EQ(net->Ping(), 42);
}

TEST_F(NetworkTest, FirstConnectionHandshakesBeforeItIsConnected) {
    usePlugins();
    net->Connect(nullptr);
    EXPECT_TRUE(events.empty());  // nothing before the tick
    tick();
    EXPECT_THAT(events, ElementsAre("connecting 127.0.0.1:9"));

    socket->last().completeConnect();  // the handshake starts on the connect's thread
    EXPECT_EQ(auth->handshakes, 1);
    EXPECT_EQ(auth->sendResult, SendResults::Success);
    EXPECT_FALSE(net->Connected());
    EXPECT_FALSE(net->Sendable());
    // Ignore, not Faild: the socket is connected, but the handshake is still open, so the message
    // is refused without an error.
    EXPECT_EQ(net->Send(engine::Value(std::make_shared<TextMsg>("early"))), SendResults::Ignore);
    socket->last().drainSends();
    EXPECT_EQ(socket->last().sent(), textFrame("hello"));

    serverSends(textFrame("welcome"));
    // The reply has been taken in, yet no listener has run: events wait for the tick.
    EXPECT_THAT(events, ElementsAre("connecting 127.0.0.1:9"));
    tick();
    // "connected" comes before the very packet that completed the handshake, so a listener never
    // sees a packet on a connection it has not been told of.
    EXPECT_THAT(events, ElementsAre("connecting 127.0.0.1:9", "connected", "packet welcome"));
    EXPECT_TRUE(net->Connected());
    EXPECT_TRUE(net->Sendable());
    EXPECT_EQ(net->Send(engine::Value(std::make_shared<TextMsg>("hi"))), SendResults::Success);
    EXPECT_FALSE(offMain);
}

TEST_F(NetworkTest, AFailedHandshakeClosesWithACredentialError) {
    // With wrapped set, the plugin fails with an error that is not a credential error. The network
    // then reports its own credential error and keeps the first one nested inside; a credential
    // error such as "denied" passes through with its own text.
    struct Case {
        const char* reply;
        std::string closed;
        bool wrapped;
    } cases[] = {{"denied", "closed denied", false}, {"refuse-foreign", "closed Network authentication failed", true}};
    // The refusing reply is delivered too, behind the close it caused.
    usePlugins();
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.reply);
        std::exception_ptr reason;
        // This listener refers to a variable of the loop body, so it has to be removed before the
        // round ends, as the same network goes on into the next case.
        auto id = net->OnClosed().add([&](INetwork&, std::exception_ptr e) { reason = e; });
        events.clear();
        net->Connect(nullptr);
        socket->last().completeConnect();
        serverSends(textFrame(tc.reply));
        tick();
        EXPECT_THAT(events, ElementsAre("connecting 127.0.0.1:9", tc.closed, std::string("packet ") + tc.reply));
        EXPECT_TRUE(is<engine::InvalidCredentialError>(reason));
        if (tc.wrapped) {
            try {
                std::rethrow_exception(reason);
            } catch (const std::nested_exception& n) {
                EXPECT_THROW(n.rethrow_nested(), engine::IOError);
            } catch (...) {
                ADD_FAILURE() << "not nested";
            }
        }
        EXPECT_FALSE(net->BeConnected());
        net->OnClosed().remove(id);
    }
}

TEST_F(NetworkTest, ReconnectionIsReportedAsSuchAndNotAsANewConnection) {
    usePlugins();
    auto reconnection = std::make_shared<FakeReconnection>();
    auto heartBeat = std::make_shared<FakeHeartBeat>();
    net->SetPlugins(reconnection);
    net->SetPlugins(heartBeat);
    connectAndHandshake();

    // The new attempt starts inside this call, on the thread that saw the failure: the second
    // socket exists before any tick. Only the "reconnecting" line waits for one.
    socket->last().failReceive(std::make_exception_ptr(engine::SocketError(104, "reset")));
    EXPECT_EQ(reconnection->reconnects, 1);
    EXPECT_EQ(socket->sockets.size(), 2u);
    EXPECT_TRUE(net->Reconnecting());
    EXPECT_FALSE(net->Connected());
    EXPECT_FALSE(net->Sendable());
    // Eight ticks are 4 seconds, more than the 3 that would count as a miss on a connected
    // channel.
    for (int i = 0; i < 8; ++i) tick();  // silence while reconnecting is not counted
    EXPECT_TRUE(heartBeat->counts.empty());

    socket->last().completeConnect();
    serverSends(textFrame("welcome"));
    tick();
    // The second handshake yields "reconnected" in place of "connected", with its reply behind it
    // as on a first connection.
    EXPECT_THAT(events, ElementsAre("reconnecting reset", "reconnected", "packet welcome"));
    EXPECT_EQ(reconnection->reconnected, 1);
    EXPECT_FALSE(net->Reconnecting());
    EXPECT_TRUE(net->Connected());

    // A close without a reason (the peer closed) is final.
    events.clear();
    socket->last().drainSends();
    socket->last().peerClose();
    tick();
    EXPECT_THAT(events, ElementsAre("closed null"));
    EXPECT_EQ(reconnection->reconnects, 1);
}

// The reconnection plugin is asked only once a handshake has succeeded. The same socket error that
// leads to a new attempt in the test above is here a plain close with its reason.
TEST_F(NetworkTest, AConnectionLostBeforeItsFirstHandshakeIsNeverReconnected) {
    usePlugins();
    auto reconnection = std::make_shared<FakeReconnection>();
    net->SetPlugins(reconnection);
    net->Connect(nullptr);
    socket->last().completeConnect();
    socket->last().failReceive(std::make_exception_ptr(engine::SocketError(104, "reset")));
    tick();
    EXPECT_THAT(events, ElementsAre("connecting 127.0.0.1:9", "closed reset"));
    EXPECT_EQ(reconnection->reconnects, 0);
}

TEST_F(NetworkTest, MissedHeartbeatsCountAcrossSilenceOnly) {
    usePlugins();
    auto heartBeat = std::make_shared<FakeHeartBeat>();
    net->SetPlugins(heartBeat);
    connectAndHandshake();                // 0.5 s of silence already counted by the channel
    for (int i = 0; i < 17; ++i) tick();  // 9 s in all: misses at 3, 6, 9
    EXPECT_THAT(heartBeat->counts, ElementsAre(1, 2, 3));
    serverSends(textFrame("news"));
    // The packet has set both the silence and the count back to zero, so six ticks, 3 seconds,
    // give a first miss again and not a fourth.
    for (int i = 0; i < 6; ++i) tick();
    EXPECT_THAT(heartBeat->counts, ElementsAre(1, 2, 3, 1));
}

TEST_F(NetworkTest, HandlerErrorsBecomeOnErrorInTheSameStep) {
    usePlugins();
    connectAndHandshake();
    // Added after the fixture's listener, so "packet bad" is already logged when this one throws.
    // The error is queued behind "good", which was waiting by then, and still delivered in the
    // same tick.
    net->OnPacket().add([](INetwork&, const engine::Value& v) {
        if (auto t = v.object<TextMsg>(); t && t->text == "bad") throw engine::Error("handler");
    });
    // An error listener that throws causes no further error event; otherwise each failure would
    // produce the next one without end.
    net->OnError().add([](INetwork&, std::exception_ptr) { throw engine::Error("swallowed"); });
    serverSends(textFrame("bad"));
    serverSends(textFrame("good"));
    tick();
    EXPECT_THAT(events, ElementsAre("packet bad", "packet good", "error handler"));
}

// Separates what a connection survives from what ends it. A frame the packer drops or fails on
// costs only that frame, whereas an exception from the ping or auth check closes the connection
// with that exception as the reason, and the packet itself is not delivered.
TEST_F(NetworkTest, FaultyInputAndChecksOnTheReceivingThread) {
    usePlugins();
    auto ping = std::make_shared<FakePing>();
    net->SetPlugins(ping);
    connectAndHandshake();
    serverSends(wireFrame(3, {}));  // the packer drops it
    serverSends(wireFrame(9, {}));  // the packer fails on it
    serverSends(textFrame("ok"));
    tick();
    EXPECT_THAT(events, ElementsAre("error Can not find msg info , msg id is [9]", "packet ok"));
    EXPECT_EQ(ping->accepted, 1);  // the handshake reply is not offered to it, "ok" is

    events.clear();
    serverSends(textFrame("ping-throws"));
    tick();
    EXPECT_THAT(events, ElementsAre("closed ping check"));

    // A close of this kind is not final for the object: the same network connects again with its
    // plugins still in place.
    connectAndHandshake();
    serverSends(textFrame("auth-throws"));
    tick();
    EXPECT_THAT(events, ElementsAre("closed auth check"));
}

TEST_F(NetworkTest, ByteAndObjectSends) {
    Bytes junk{7, 7};
    Bytes frame = packerFrame(1, {'a', 'b', 'c', 'd'});
    // Two stray bytes, then a packer frame of 6 header and 4 body bytes, 12 in all. Sending from
    // offset 2 must skip the stray ones.
    junk.insert(junk.end(), frame.begin(), frame.end());
    ASSERT_EQ(junk.size(), 12u);
    EXPECT_EQ(net->Send(nullptr, 0, 0, 0), SendResults::Ignore);  // the null array, connected or not
    EXPECT_EQ(net->Send(Bytes{}), SendResults::Faild);            // not connected
    connectAndHandshake();                                        // no plugins: connected at once
    EXPECT_TRUE(net->Connected());
    EXPECT_EQ(net->Send(nullptr, 0, 0, 0), SendResults::Ignore);
    // An empty array counts as sent but puts nothing on the wire: the comparison below finds the
    // one real frame and nothing else.
    EXPECT_EQ(net->Send(Bytes{}), SendResults::Success);
    EXPECT_EQ(net->Send(junk, 2), SendResults::Success);
    socket->last().drainSends();
    EXPECT_EQ(socket->last().sent(), wireFrame(1, {'a', 'b', 'c', 'd'}));

    net->SetPlugins(packer);
    // The packer's exception does not reach the caller. The caller gets Faild, and the exception
    // arrives as an error event in the next tick.
    EXPECT_EQ(net->Send(engine::Value(std::make_shared<TextMsg>("unpackable"))), SendResults::Faild);
    tick();
    EXPECT_THAT(events, ElementsAre("error cannot pack"));
    // Without a packer a received frame is delivered as its bytes.
    net->SetPacker(nullptr);
    serverSends(textFrame("xy"));
    tick();
    // The bytes delivered have the packer's layout: 6 header bytes and the 2 of "xy".
    EXPECT_EQ(events.back(), "packet bytes 8");
}

// The byte arrays of delivered frames are reused for later ones: each delivery still holds
// exactly its own frame, and a copy kept by a listener stays as it was.
TEST_F(NetworkTest, ReceivedBytesStayWholeAcrossTicks) {
    connectAndHandshake();
    std::vector<Bytes> got;
    engine::Value kept;
    net->OnPacket().add([&](INetwork&, const engine::Value& v) {
        got.push_back(v.as<engine::Bytes>());
        // Keeps the first value only and compares it at the very end, after later frames have had
        // the chance to reuse its array.
        if (kept.isNil()) kept = v;
    });
    std::vector<Bytes> want;
    // Each inner list is received in full before one tick. Sizes go up and down on purpose: a
    // short frame after one of 1500 bytes would show leftovers if a reused array were not cut to
    // its new length.
    const std::vector<std::vector<std::size_t>> ticks{{40, 3}, {1500, 0, 17}, {2, 40, 900}};
    int id = 1;
    for (const auto& sizes : ticks) {
        for (std::size_t n : sizes) {
            Bytes body(n);
            // The start value moves with the id, 31 for the first frame and 62 for the second, so
            // that bytes of one frame cannot pass for those of the next.
            for (std::size_t i = 0; i < n; ++i) body[i] = static_cast<std::uint8_t>(id * 31 + i);
            const Bytes frame = wireFrame(id, body);
            // The 1500-byte body makes a wire frame of 1506 bytes, delivered as 1024 and 482, so
            // the codec has to join two receives.
            for (std::size_t at = 0; at < frame.size(); at += 1024)  // the receive size
                serverSends(Bytes(frame.begin() + static_cast<long>(at),
                                  frame.begin() + static_cast<long>(std::min(frame.size(), at + 1024))));
            // The id moves on only here, after both the wire frame and the expected frame have
            // used it.
            want.push_back(packerFrame(id++, body));
        }
        tick();
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(kept.as<engine::Bytes>(), want.front());
}

TEST_F(NetworkTest, PluginsReplaceTheirRoleAndTickSlot) {
    net->SetPlugins(packer);
    tick();
    EXPECT_EQ(packer->ticks, 1);
    // Derives from IPacker alone and so takes no ticks. Replacing the packer must therefore also
    // take the old one out of the tick list, or its count would go on to 2.
    struct Plain : Morvek::API::Network::IPacker {
        std::shared_ptr<Morvek::API::Network::IRpcRequest> Rpc(const std::string&, const engine::ValueList&) override {
            return nullptr;
        }
        Morvek::ByteSegment Packed(const engine::Value&) override { return {}; }
        engine::Value Unpacked(Morvek::ByteSegment) override { return {}; }
    };
    net->SetPlugins(std::make_shared<Plain>());
    tick();
    EXPECT_EQ(packer->ticks, 1);
}

TEST_F(NetworkTest, ConnectCallbackRunsInALaterTick) {
    std::vector<std::string> results;
    net->Connect([&](Morvek::ConnectResults r, std::exception_ptr) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        results.push_back(Morvek::toString(r));
    });
    socket->last().completeConnect();
    EXPECT_TRUE(results.empty());
    tick();
    EXPECT_THAT(results, ElementsAre("Success"));
}

TEST_F(NetworkTest, DisconnectWithAReasonIsHandledLikeAnyOtherClose) {
    usePlugins();
    auto reconnection = std::make_shared<FakeReconnection>();
    net->SetPlugins(reconnection);
    connectAndHandshake();
    net->Disconnect(std::make_exception_ptr(engine::TimeoutError("Socket connect timeout")));
    tick();
    EXPECT_THAT(events, ElementsAre("reconnecting Socket connect timeout"));
    // With the plugin no longer agreeing and no reason given, dropping the attempt under way is
    // reported as a close and not as another reconnection.
    reconnection->agree = false;
    net->Disconnect(nullptr);  // the new attempt is still connecting
    tick();
    EXPECT_EQ(events.back(), "closed null");
}

// A listener that sends (as scripts do) runs with no network lock held: a send from another
// thread meanwhile goes through instead of waiting for the delivery step to end.
TEST_F(NetworkTest, DeliveriesRunWithNoNetworkLockHeld) {
    usePlugins();
    connectAndHandshake();
    // Starts as a value the check at the end rejects, so the test also fails if the listener never
    // runs.
    std::future_status other = std::future_status::deferred;
    SendResults fromHandler = SendResults::Faild;
    net->OnPacket().add([&](INetwork&, const engine::Value&) {
        // The launch policy forces a thread of its own. The future's destructor waits for that
        // thread when the listener returns, so the references it captured stay valid for as long
        // as it uses them.
        auto send = std::async(std::launch::async,
                               [&] { return net->Send(engine::Value(std::make_shared<TextMsg>("other"))); });
        other = send.wait_for(std::chrono::seconds(5));
        fromHandler = net->Send(engine::Value(std::make_shared<TextMsg>("reply")));
    });
    serverSends(textFrame("ping"));
    tick();
    EXPECT_EQ(other, std::future_status::ready);
    EXPECT_NE(fromHandler, SendResults::Faild);
}

// Past its bound the delivery queue closes the connection instead of growing.
// The frames of one receive are queued together: the main loop's waker runs once for them,
// and what the receive path queues on the way (an error, a close) keeps its place among them.
TEST_F(NetworkTest, AReceivedBatchKeepsItsOrderAndWakesOnce) {
    usePlugins();
    connectAndHandshake();
    std::vector<std::thread::id> wakes;
    net->OnDeliveriesQueued().add([&] { wakes.push_back(std::this_thread::get_id()); });
    // Joins whole frames into one array so that they reach the network in a single receive;
    // calling serverSends for each would make several.
    const auto batch = [](std::initializer_list<Bytes> frames) {
        Bytes all;
        for (const auto& f : frames) all.insert(all.end(), f.begin(), f.end());
        return all;
    };
    serverSends(batch({textFrame("a"), textFrame("b"), textFrame("c")}));
    EXPECT_EQ(wakes.size(), 1u);
    tick();
    EXPECT_THAT(events, ElementsAre("packet a", "packet b", "packet c"));

    events.clear();
    // The failing id 9 keeps its place between "d" and "e", and the close caused by the last frame
    // comes after all the packets queued before it.
    serverSends(batch({textFrame("d"), wireFrame(9, {}), textFrame("e"), textFrame("f"), textFrame("auth-throws")}));
    tick();
    EXPECT_THAT(events, ElementsAre("packet d", "error Can not find msg info , msg id is [9]", "packet e", "packet f",
                                    "closed auth check"));
}

TEST_F(NetworkTest, AFloodPastTheDeliveryBoundClosesTheConnection) {
    EXPECT_EQ(net->GetOptions().MaxPendingDeliveries, 10000u);
    // Has to come before usePlugins(), which sets the plugins on whatever network the fixture
    // holds at that moment.
    remake({.MaxPendingDeliveries = 3});
    usePlugins();
    connectAndHandshake();
    // p0 to p2 fill the bound of 3, p3 goes past it and closes the connection, and p4 and p5 are
    // not delivered.
    for (int i = 0; i < 6; ++i) serverSends(textFrame("p" + std::to_string(i)));
    // The socket is closed before any tick, so the bound takes effect even when the main loop has
    // stalled.
    EXPECT_EQ(socket->Status(), SocketStatus::Closed);
    tick();
    // What was queued before the overflow is still delivered, and the notice of the close gets
    // through although the queue is full.
    EXPECT_THAT(events, ElementsAre("packet p0", "packet p1", "packet p2",
                                    "closed Delivery queue is full (3): the connection is closed"));

    // The same flood in one receive.
    events.clear();
    connectAndHandshake();
    Bytes flood;
    for (int i = 0; i < 6; ++i) {
        const Bytes f = textFrame("q" + std::to_string(i));
        flood.insert(flood.end(), f.begin(), f.end());
    }
    serverSends(flood);
    EXPECT_EQ(socket->Status(), SocketStatus::Closed);
    tick();
    EXPECT_THAT(events, ElementsAre("packet q0", "packet q1", "packet q2",
                                    "closed Delivery queue is full (3): the connection is closed"));
}

}  // namespace
