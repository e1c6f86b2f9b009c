/*
 * Checks how a channel turns a socket's byte stream into frames and outgoing frames into bytes.
 * Received chunks are gathered until the codec can measure a whole frame, which is then decoded
 * and handed to the message listeners; a codec error while measuring closes the connection, while
 * a frame that cannot be decoded is dropped. Most tests drive a FakeConnector by hand: Connect,
 * then completeConnect, then deliver or drainSends. The ordering tests look at chunks of a closed
 * connection that arrive late or are still being handled, and the last test uses a real TCP
 * connection to a loopback peer.
 */
#include "net/transport/channel.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net/transport/belun_fragment.h"
#include "support/loopback_peer.h"
#include "support/net_test_util.h"

namespace {

using Morvek::ByteSegment;
using Morvek::API::Channel::IChannel;
using Morvek::API::Socket::SendResults;
using Morvek::API::Socket::SocketStatus;
using nettest::FakeConnector;
using nettest::what;
using testing::ElementsAre;
using Bytes = std::vector<std::uint8_t>;

// A frame as it travels on the wire: length field = body + 2, flags, message id.
Bytes wire(int msgId, const Bytes& body, std::uint8_t flags = 0) {
    // The length is written low byte first: a body of 700 bytes gives 702 = 0x2BE, sent as BE 02
    // 00. The flags byte and the three length bytes themselves are not counted.
    const std::size_t len = body.size() + 2;
    Bytes f{static_cast<std::uint8_t>(len),       static_cast<std::uint8_t>(len >> 8),
            static_cast<std::uint8_t>(len >> 16), flags,
            static_cast<std::uint8_t>(msgId),     static_cast<std::uint8_t>(msgId >> 8)};
    f.insert(f.end(), body.begin(), body.end());
    return f;
}

// A frame as the packer lays it out: length field = body.
Bytes packed(int msgId, const Bytes& body) {
    // Reuses the wire layout and overwrites just the length, so an empty body has 0 here where the
    // wire form has 2.
    Bytes f = wire(msgId, body);
    f[0] = static_cast<std::uint8_t>(body.size());
    f[1] = static_cast<std::uint8_t>(body.size() >> 8);
    f[2] = static_cast<std::uint8_t>(body.size() >> 16);
    return f;
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The socket is declared before the channel because members are initialized in declaration order
// and the channel's initializer takes the socket. The listeners write every event to one log, so
// tests can compare the order across kinds of event.
struct ChannelTest : testing::Test {
    std::shared_ptr<FakeConnector> socket = std::make_shared<FakeConnector>();
    std::shared_ptr<Morvek::Channel::Channel> channel =
        std::make_shared<Morvek::Channel::Channel>(socket, std::make_shared<Morvek::BelunFragment>(), 3.0f);
    std::vector<std::string> events;
    std::vector<Bytes> frames;  // decoded frames: id and body

    void SetUp() override {
        channel->OnMessage().add([this](IChannel&, ByteSegment f) {
            // The segment is a view of bytes held elsewhere, so the frame is copied out before the
            // listener returns.
            frames.emplace_back(f.data(), f.data() + f.Count);
            // Byte 4 is the low byte of the message id, behind three length bytes and the flags.
            events.push_back("message " + std::to_string(f.data()[4]));
        });
        channel->OnClosed().add([this](IChannel&, std::exception_ptr e) { events.push_back("closed " + what(e)); });
        channel->OnMissHeartBeat().add([this](IChannel&, int n) { events.push_back("miss " + std::to_string(n)); });
        channel->OnError().add([this](IChannel&, std::exception_ptr e) { events.push_back("error " + what(e)); });
        channel->OnConnecting().add([this](IChannel&, const engine::IPEndPoint&) { events.push_back("connecting"); });
        channel->OnConnected().add([this](IChannel&) { events.push_back("connected"); });
    }
    // Clears the event log after the handshake so that a test sees just what follows. The frames
    // are kept, and a test that connects more than once has to clear them itself where that
    // matters.
    void connect() {
        channel->Connect(nullptr);
        socket->last().completeConnect();
        events.clear();
    }
    // Cuts the bytes into chunks, the last one possibly shorter: 2,500 bytes arrive as 1,024,
    // 1,024 and 452. It stops at the first delivery that returns false, so a stream that breaks
    // midway is not pushed further.
    void feed(const Bytes& bytes, std::size_t chunk = 1024) {
        for (std::size_t at = 0; at < bytes.size(); at += chunk) {
            Bytes part(bytes.begin() + static_cast<long>(at),
                       bytes.begin() + static_cast<long>(std::min(bytes.size(), at + chunk)));
            if (!socket->last().deliver(part)) return;
        }
    }
    std::vector<int> ids() const {
        std::vector<int> out;
        for (const auto& f : frames) out.push_back(f[4]);
        return out;
    }
};

TEST_F(ChannelTest, ConstructionRequiresSocketAndCodec) {
    auto fragment = std::make_shared<Morvek::BelunFragment>();
    try {
        // Both arguments are null, so the message also shows that the socket is checked first.
        Morvek::Channel::Channel c(nullptr, nullptr, 3);
        FAIL();
    } catch (const engine::ArgumentNullError& e) {
        EXPECT_STREQ(e.what(), "Param [socket] cannot be null");
    }
    try {
        Morvek::Channel::Channel c(socket, nullptr, 3);
        FAIL();
    } catch (const engine::ArgumentNullError& e) {
        EXPECT_STREQ(e.what(), "Param [fragment] cannot be null");
    }
}

TEST_F(ChannelTest, ReassemblesFramesWhateverTheChunking) {
    const Bytes a = wire(1, {10, 11, 12}), b = wire(2, {}), c = wire(3, Bytes(700, 5));
    // Flag bit 0 marks the body as compressed, and its leading varint claims 4,294,967,295
    // uncompressed bytes, so decoding fails. The length field is correct, which lets the channel
    // skip this frame and find the next one.
    const Bytes bad = wire(9, {0xff, 0xff, 0xff, 0xff, 0x0f, 1, 2}, 1);  // "compressed" garbage
    struct Case {
        const char* name;
        Bytes stream;
        std::size_t chunk;
        std::vector<int> ids;
    } cases[] = {
        {"two frames in one chunk", cat({a, b}), 1024, {1, 2}},
        {"one frame over many chunks", c, 1, {3}},
        {"a chunk ends one frame and starts the next", cat({a, c, b}), 500, {1, 3, 2}},
        {"a bad frame followed by a good one", cat({bad, a}), 1024, {1}},
    };
    // In the third case the frames take 9, 706 and 6 bytes. The first chunk of 500 holds the whole
    // first frame and 491 bytes of the second; the other chunk of 221 bytes completes the second
    // and carries the third.
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        connect();
        frames.clear();
        feed(tc.stream, tc.chunk);
        EXPECT_EQ(ids(), tc.ids);
        // A frame that cannot be decoded must not cost the connection.
        EXPECT_EQ(socket->Status(), SocketStatus::Establish);
        channel->Disconnect(nullptr);
    }
    // The decoded frame keeps the body behind its header; the length field holds the body length.
    connect();
    frames.clear();
    feed(a);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], Bytes({3, 0, 0, 0, 1, 0, 10, 11, 12}));
}

TEST_F(ChannelTest, ALongFrameBehindShortOnesArrivesWhole) {
    // Every chunk ends inside a short frame, so the long one starts 4,000 bytes into the stream
    // and its last chunks need the room in front of it.
    Bytes body(64513 - 6);
    // 1,024 is not a multiple of 251, so a chunk stored in the wrong place would change the
    // pattern.
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<std::uint8_t>(i % 251);
    Bytes stream;
    // 200 frames of 20 bytes make the 4,000. A chunk of 1,024 ends 4 bytes into a frame, so there
    // is a remainder to carry over each time. With the long frame the stream passes 65,536 bytes:
    // 4,000 + 64,513 = 68,513.
    for (int i = 0; i < 200; ++i) stream = cat({stream, wire(1, Bytes(14, 7))});
    stream = cat({stream, wire(4, body), wire(2, {9})});
    connect();
    feed(stream);
    ASSERT_EQ(frames.size(), 202u);
    // The body has 64,507 bytes, which is 0xFBFB. On the wire the field was two higher, 0xFBFD,
    // for the message id.
    EXPECT_EQ(frames[200], cat({Bytes{0xfb, 0xfb, 0, 0, 4, 0}, body}));
    EXPECT_EQ(frames[201], Bytes({1, 0, 0, 0, 2, 0, 9}));
    EXPECT_EQ(socket->Status(), SocketStatus::Establish);
}

TEST_F(ChannelTest, ABrokenStreamDisconnectsWithItsError) {
    struct Case {
        const char* name;
        Bytes stream;
        std::string reason;
    } cases[] = {
        {"length over the limit", Bytes{0x01, 0x00, 0x01, 0, 1, 0}, "Communication protocol is destroyed"},
        {"length below a message id", Bytes{0x00, 0x00, 0x00, 0, 1, 0}, "Communication protocol is destroyed"},
        // A length field of 65,536 passes the codec but the frame can never fit the stream.
        {"frame larger than the stream", cat({Bytes{0x00, 0x00, 0x01, 0, 1, 0}, Bytes(65600, 1)}),
         "Memory stream is not expandable."},
    };
    // The first length is 65,537, one above the limit, and the second is 0, less than the two
    // bytes of the id; both fail when the frame is measured. The third describes a frame of 65,540
    // bytes and fails later, while its bytes are being gathered.
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        connect();
        feed(tc.stream);
        EXPECT_EQ(socket->Status(), SocketStatus::Closed);
        // The exact match also shows that the close is announced once and that no message or error
        // event comes with it.
        EXPECT_THAT(events, ElementsAre("closed " + tc.reason));
    }
}

TEST_F(ChannelTest, ThePartialFrameOfAnEarlierConnectionIsGone) {
    connect();
    const Bytes a = wire(1, {1, 2, 3, 4});
    // Five of ten bytes, less than a header. Had they survived the reconnect, the first five bytes
    // of the next frame would have completed them to a frame with id 1.
    feed(Bytes(a.begin(), a.begin() + 5));
    channel->Disconnect(nullptr);
    connect();
    feed(wire(2, {7}));
    EXPECT_EQ(ids(), std::vector<int>{2});
}

// A receive of the closed connection still running when the next one begins: the listener placed
// before the channel's own closes the connection and dials again while the chunk is delivered.
TEST(ChannelOrdering, ALateChunkOfAClosedConnectionNeverReachesTheNextOne) {
    auto socket = std::make_shared<FakeConnector>();
    bool redialled = false;
    socket->OnMessage().add([&](auto&, ByteSegment, std::uint64_t) {
        // Redials on the first chunk alone; otherwise the handshake reply delivered below would
        // close the second connection too.
        if (std::exchange(redialled, true)) return;
        socket->Disconnect(nullptr);
        socket->Connect(nullptr);
        socket->last().completeConnect();
    });
    Morvek::Channel::Channel channel(socket, std::make_shared<Morvek::BelunFragment>(), 3.0f);
    std::vector<int> ids;
    channel.OnMessage().add([&](IChannel&, ByteSegment f) { ids.push_back(f.data()[4]); });
    channel.Connect(nullptr);
    socket->last().completeConnect();
    const Bytes a = wire(1, {1, 2, 3, 4});
    // The chunk enters through the first socket, but by the time it gets to the channel's own
    // listener the second connection is established. If it were accepted there, its five bytes
    // would sit in front of the reply and misframe it.
    socket->last().deliver(Bytes(a.begin(), a.begin() + 5));
    ASSERT_TRUE(redialled);
    ASSERT_TRUE(socket->last().deliver(wire(2, {7})));  // the handshake reply of the new connection
    EXPECT_EQ(ids, std::vector<int>{2});
}

// The receive lock: the next connection's first frame waits while a receive of the closed one is
// still inside the channel, whatever the threads' timing.
TEST(ChannelOrdering, ReceivesOfTwoConnectionsNeverOverlap) {
    auto socket = std::make_shared<FakeConnector>();
    Morvek::Channel::Channel channel(socket, std::make_shared<Morvek::BelunFragment>(), 3.0f);
    // Guards seen, inFirst and release, which the listener shares with the test thread.
    std::mutex mu;
    std::condition_variable cv;
    bool release = false, inFirst = false;
    std::vector<std::string> seen;
    channel.OnMessage().add([&](IChannel&, ByteSegment f) {
        std::unique_lock lock(mu);
        seen.push_back("frame " + std::to_string(f.data()[4]));
        if (f.data()[4] != 1) return;
        inFirst = true;
        cv.notify_all();
        // Holds the first receive inside the channel. Waiting gives up mu, so the test thread can
        // still look at seen and set release.
        cv.wait(lock, [&] { return release; });
        seen.push_back("first done");
    });
    channel.Connect(nullptr);
    socket->last().completeConnect();
    // Names the socket by index, since last() refers to another one once the channel has connected
    // again.
    std::thread first([&] { socket->sockets[0]->deliver(wire(1, {1})); });
    {
        // Without this wait the disconnect below could come before the first frame has reached the
        // listener.
        std::unique_lock lock(mu);
        cv.wait(lock, [&] { return inFirst; });
    }
    // Closing and connecting must get through while the first receive is still parked; if they
    // waited for it, release would not be set and the test would hang.
    channel.Disconnect(nullptr);
    channel.Connect(nullptr);
    socket->last().completeConnect();
    std::thread second([&] { socket->sockets[1]->deliver(wire(2, {2})); });
    // Gives the second thread time to reach the channel. A slower thread does not upset the check
    // below, and the order is checked again after both joins.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    {
        std::lock_guard lock(mu);
        EXPECT_EQ(seen, std::vector<std::string>{"frame 1"});  // the second waits
        release = true;
        cv.notify_all();
    }
    first.join();
    second.join();
    EXPECT_EQ(seen, (std::vector<std::string>{"frame 1", "first done", "frame 2"}));
}

TEST_F(ChannelTest, SilenceIsReportedEveryIntervalUntilAFrameArrives) {
    struct Case {
        const char* name;
        float interval;
        int frameAfterTick;  // 0: none
        std::vector<std::string> misses;
    } cases[] = {
        {"no frame", 3, 0, {"miss 1 at 3", "miss 2 at 6", "miss 3 at 9", "miss 4 at 12"}},
        {"a frame between 7 and 8", 3, 7, {"miss 1 at 3", "miss 2 at 6", "miss 1 at 10"}},
        {"detector off", 0, 0, {}},
        {"detector off below zero", -1, 0, {}},
    };
    // Each round adds one second, so an interval of 3 reports at 3, 6, 9 and 12. A frame after
    // tick 7 resets both the elapsed time and the number of misses: the next report is miss 1 at 7
    // + 3 = 10.
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        auto s = std::make_shared<FakeConnector>();
        Morvek::Channel::Channel ch(s, std::make_shared<Morvek::BelunFragment>(), tc.interval);
        std::vector<std::string> got;
        int t = 0;
        ch.OnMissHeartBeat().add(
            [&](IChannel&, int n) { got.push_back("miss " + std::to_string(n) + " at " + std::to_string(t)); });
        // Five seconds exceed the interval, so counting them would bring a report stamped 0.
        ch.Tick(0, 5);  // not connected: counts nothing
        ch.Connect(nullptr);
        s->last().completeConnect();
        for (t = 1; t <= 12; ++t) {
            ch.Tick(0, 1);
            // If it were added, each round would lose three seconds and no miss would be reported.
            ch.Tick(0, -4);  // a negative tick adds nothing
            // A frame without a body is enough as a sign of life.
            if (t == tc.frameAfterTick) s->last().deliver(wire(1, {}));
        }
        EXPECT_EQ(got, tc.misses);
    }
}

TEST_F(ChannelTest, SendFinishesTheFrameOnItsOwnCopy) {
    const Bytes frame = packed(4, {});
    EXPECT_EQ(channel->Send(frame), SendResults::Faild);  // not connected
    connect();
    // A null or empty source succeeds but puts nothing on the wire: the bytes compared below are
    // those of the one real frame.
    EXPECT_EQ(channel->Send(nullptr, 0, 0, 0), SendResults::Success);
    EXPECT_EQ(channel->Send(Bytes{}), SendResults::Success);
    EXPECT_EQ(channel->Send(frame), SendResults::Success);
    socket->last().drainSends();
    EXPECT_EQ(socket->last().sent(), Bytes({2, 0, 0, 0, 4, 0}));
    EXPECT_EQ(frame, packed(4, {}));  // the caller's array is untouched

    // Offset forms, a codec refusal and a copy beyond the buffer.
    const Bytes two = cat({Bytes{9, 9}, packed(5, {1})});
    // The offset skips the two leading 9s. What sent() returns accumulates, so the earlier frame
    // comes first in the comparison.
    EXPECT_EQ(channel->Send(two, 2), SendResults::Success);
    socket->last().drainSends();
    EXPECT_EQ(socket->last().sent(), cat({Bytes{2, 0, 0, 0, 4, 0}, wire(5, {1})}));
    // One byte above the largest body the codec accepts for compression, which is reported as a
    // result. The next two calls throw instead: 65,537 bytes are one more than 65,536, and offset
    // 2 with count 6 runs past a 6-byte array.
    EXPECT_EQ(channel->Send(packed(6, Bytes(56142, 1))), SendResults::Ignore);
    EXPECT_THROW(channel->Send(Bytes(65537, 0)), engine::ArgumentError);
    EXPECT_THROW(channel->Send(frame, 2, 6), engine::ArgumentError);
}

// A codec of another kind: one length byte, then the body; sent frames get the length byte set.
struct LengthByteCodec : Morvek::API::Channel::IFragment {
    int MaxPackageSize() const override { return 64; }
    // Returns the size of the whole frame even if part of it is still to come, or 0 while there is
    // too little to measure. For {2, 7} it gives 3, and the channel waits for one more byte.
    int Input(ByteSegment source, std::exception_ptr&) override { return source.Count == 0 ? 0 : 1 + source.data()[0]; }
    ByteSegment Receive(ByteSegment source, std::exception_ptr& ex) override {
        // A first body byte of 0xee makes the frame undecodable. The error travels through ex, not
        // as a throw.
        if (source.data()[1] == 0xee) ex = std::make_exception_ptr(engine::Error("undecodable"));
        return source;
    }
    ByteSegment Send(ByteSegment source, std::exception_ptr&) override {
        // Finishes the frame in place: {0, 4, 5} has a count of 3 and becomes {2, 4, 5}.
        source.data()[0] = static_cast<std::uint8_t>(source.Count - 1);
        return source;
    }
};

TEST(ChannelCodec, AnyCodecFramesSendsAndDropsWhatItCannotDecode) {
    auto socket = std::make_shared<FakeConnector>();
    Morvek::Channel::Channel channel(socket, std::make_shared<LengthByteCodec>(), 0.0f);
    std::vector<Bytes> frames;
    channel.OnMessage().add([&](IChannel&, ByteSegment f) { frames.emplace_back(f.data(), f.data() + f.Count); });
    channel.Connect(nullptr);
    socket->last().completeConnect();
    // The 8 completes the first frame, {1, 0xee} is dropped, and {3, 1, 2, 3} must still be found
    // right behind it.
    for (const Bytes& part : {Bytes{2, 7}, Bytes{8, 1, 0xee, 3, 1, 2, 3}}) socket->last().deliver(part);
    EXPECT_EQ(frames, (std::vector<Bytes>{{2, 7, 8}, {3, 1, 2, 3}}));

    EXPECT_EQ(channel.Send(Bytes{0, 4, 5}), SendResults::Success);
    socket->last().drainSends();
    EXPECT_EQ(socket->last().sent(), Bytes({2, 4, 5}));
}

TEST_F(ChannelTest, ListenerErrorsBecomeOnErrorAndReceptionGoesOn) {
    // Added after the fixture's listener, so each message is logged before this one throws.
    channel->OnMessage().add([](IChannel&, ByteSegment) { throw engine::Error("handler"); });
    connect();
    feed(cat({wire(1, {}), wire(2, {})}));
    EXPECT_THAT(events, ElementsAre("message 1", "error handler", "message 2", "error handler"));
    EXPECT_EQ(socket->Status(), SocketStatus::Establish);
}

TEST_F(ChannelTest, DisposeClosesAndLetsGoOfTheSocket) {
    connect();
    channel->Dispose();
    EXPECT_EQ(socket->Status(), SocketStatus::Closed);
    EXPECT_THAT(events, ElementsAre("closed null"));
    // The socket outlives the channel's use of it and can connect again, but its events must no
    // longer reach the channel's listeners.
    socket->Connect(nullptr);  // no longer forwarded
    EXPECT_THAT(events, ElementsAre("closed null"));
}

// Bad input from a real peer: the client drops the connection with the reason and never
// crashes (run under the asan preset as well).
TEST(ChannelLoopback, BadInputFromThePeerEndsTheConnection) {
    struct Case {
        const char* name;
        Bytes bytes;
        bool closeAfter;
        std::string reason;
    } cases[] = {
        {"garbage", Bytes{0xde, 0xad, 0xbe, 0xef, 0xff, 0xff, 0xff, 0x7f}, false,
         "Communication protocol is destroyed"},
        {"a length over the limit", Bytes{0x02, 0x00, 0x01, 0, 1, 0, 1, 2}, false,
         "Communication protocol is destroyed"},
        {"an abrupt close in the middle of a frame", cat({wire(1, {}), Bytes{40, 0, 0, 0, 2, 0, 1, 2, 3}}), true,
         "null"},
    };
    // The garbage reads as a length of 0xBEADDE, about 12.5 million, and the second length is
    // 65,538. In the last case a whole frame is followed by 9 bytes of a 44-byte one; the peer's
    // close is no protocol error, so the reason is null.
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        testsupport::LoopbackPeer peer;
        auto socket = std::make_shared<Morvek::Socket::TcpConnector>("gateway", peer.endPoint());
        Morvek::Channel::Channel ch(socket, std::make_shared<Morvek::BelunFragment>(), 3);
        // The connector's callbacks may run on another thread, so the log and the closed flag are
        // shared under this mutex.
        std::mutex mu;
        std::condition_variable cv;
        std::vector<std::string> seen;
        bool closed = false;
        ch.OnMessage().add([&](IChannel&, ByteSegment f) {
            std::lock_guard l(mu);
            seen.push_back("message " + std::to_string(f.data()[4]));
        });
        ch.OnClosed().add([&](IChannel&, std::exception_ptr e) {
            std::lock_guard l(mu);
            seen.push_back("closed " + what(e));
            closed = true;
            cv.notify_all();
        });
        ch.Connect(nullptr);
        ASSERT_TRUE(peer.waitAccepted(1));
        peer.send(tc.bytes);
        if (tc.closeAfter) peer.closeConnection();
        {
            std::unique_lock l(mu);
            // The flag covers a close that comes before the wait begins, and the time limit turns
            // a missing close into a failure instead of a hang.
            ASSERT_TRUE(cv.wait_for(l, std::chrono::seconds(5), [&] { return closed; }));
            EXPECT_EQ(seen.back(), "closed " + tc.reason);
            // Compares two truth values: a message must come first in the abrupt-close case and
            // must not in the other two.
            EXPECT_EQ(tc.closeAfter, seen.front() == "message 1");
        }
    }
}

}  // namespace
