/*
 * Drives the connector through connect, send, receive and close, first on FakeConnector's scripted
 * sockets and then against a real loopback peer. With the fake, a test starts an operation on c
 * and finishes it through c->last(), the socket of the newest attempt, so the test itself picks
 * the moment of each completion. Recorder turns raised events into text lines, while connect
 * callbacks go to a separate list, and both are compared word for word. Deadlines run on a clock
 * that moves through Tick, not on real time. The loopback tests run with real I/O and therefore
 * wait on futures, the peer or the recorder before they check anything.
 */
#include "net/transport/socket_connector.h"

#include <future>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/loopback_peer.h"
#include "support/net_test_util.h"

namespace {

using Morvek::ConnectResults;
using Morvek::API::Socket::CloseResults;
using Morvek::API::Socket::SendResults;
using Morvek::API::Socket::SocketStatus;
using nettest::FakeConnector;
using nettest::Recorder;
using nettest::what;
using testing::ElementsAre;
using Bytes = std::vector<std::uint8_t>;

// Byte i is seed + 7 * i modulo 256, so pattern(3, 9) is 9, 16, 23. The sequence repeats after 256
// bytes, which makes a shift by fewer bytes than that visible in a comparison.
Bytes pattern(std::size_t n, std::uint8_t seed = 0) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7);
    return b;
}

// The recorder is attached before the test body runs, so a listener added by a test comes after
// it: an event is already on record when such a listener throws or closes.
struct ConnectorTest : testing::Test {
    std::shared_ptr<FakeConnector> c = std::make_shared<FakeConnector>();
    Recorder rec;
    // One entry per callback: the result, a space and the error text, with "null" for no error, as
    // in "Success null" or "Faild refused".
    std::vector<std::string> callbacks;

    void SetUp() override { rec.watch(*c); }
    Morvek::ConnectCallback callback() {
        return [this](ConnectResults r, std::exception_ptr e) {
            callbacks.push_back(Morvek::toString(r) + " " + what(e));
        };
    }
    // Can be called again once the connector is closed; c->last() then means the new socket, so
    // references to the earlier one must be taken before. An ASSERT here leaves only this helper,
    // not the calling test.
    void establish() {
        c->Connect(callback());
        ASSERT_TRUE(c->last().completeConnect());
        ASSERT_EQ(c->Status(), SocketStatus::Establish);
    }
};

TEST_F(ConnectorTest, ArgumentAndStateErrorsUseTheirTexts) {
    try {
        auto bad = std::make_shared<Morvek::Socket::TcpConnector>("");
        FAIL();
    } catch (const engine::ArgumentNullError& e) {
        EXPECT_STREQ(e.what(), "Param [name] cannot be null or empty");
    }
    // Built without an end point, so the plain Connect has nothing to dial and reports a state
    // error, while passing an empty end point explicitly is an argument error.
    auto noEndPoint = std::make_shared<FakeConnector>(std::nullopt);
    try {
        noEndPoint->Connect(nullptr);
        FAIL();
    } catch (const engine::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "Please call Connect(IPEndPoint,AddressFamily) first");
    }
    try {
        noEndPoint->Connect(std::nullopt, nullptr);
        FAIL();
    } catch (const engine::ArgumentError& e) {
        EXPECT_STREQ(e.what(), "Params [ipEndPoint] cannot be null");
    }
    // Closing a connector that never connected is answered with BeClosed and leaves the status at
    // Initial instead of moving it to Closed.
    EXPECT_EQ(noEndPoint->Disconnect(nullptr), CloseResults::BeClosed);
    EXPECT_EQ(noEndPoint->Status(), SocketStatus::Initial);

    establish();
    try {
        // The text carries the name of the current state, so it changes with the state in which
        // Connect is refused.
        c->Connect(nullptr);
        FAIL();
    } catch (const engine::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "Current statu [Establish] can not connect");
    }
}

TEST_F(ConnectorTest, ConnectRaisesConnectingThenCallbackThenConnectedAndStartsReceiving) {
    EXPECT_TRUE(c->Connect(callback()));
    EXPECT_EQ(c->Status(), SocketStatus::Connecting);
    EXPECT_EQ(c->last().endPoint(), nettest::kEndPoint);
    c->last().completeConnect();
    // Events and callbacks are kept in two lists, so this test does not show their relative order;
    // the listener error test does, where "error callback" stands before "connected".
    EXPECT_THAT(rec.lines(), ElementsAre("connecting 127.0.0.1:9", "connected"));
    EXPECT_THAT(callbacks, ElementsAre("Success null"));
    EXPECT_TRUE(c->Connected());
    // The first receive is started by the connect completion itself, without a call from the
    // owner.
    EXPECT_TRUE(c->last().hasPendingReceive());
}

TEST_F(ConnectorTest, SendResultDependsOnState) {
    const Bytes msg = pattern(10);
    // A braced list is evaluated from left to right, so the ten-byte message goes first in each
    // round. The two empty forms succeed in every state, even when closed, and add no bytes.
    auto sendAll = [&] { return std::vector<SendResults>{c->Send(msg), c->Send(Bytes{}), c->Send(nullptr, 0, 0, 5)}; };
    using R = SendResults;
    EXPECT_THAT(sendAll(), ElementsAre(R::Faild, R::Success, R::Success));  // Initial
    c->Connect(nullptr);
    EXPECT_THAT(sendAll(), ElementsAre(R::Faild, R::Success, R::Success));  // Connecting
    c->last().completeConnect();
    EXPECT_THAT(sendAll(), ElementsAre(R::Success, R::Success, R::Success));  // Establish, idle
    // The previous round's ten bytes have not completed yet, so this message is queued and the
    // answer is Pending instead of Success.
    EXPECT_THAT(sendAll(), ElementsAre(R::Pending, R::Success, R::Success));  // a send in flight
    // With bytes still outstanding the orderly close can only be started. New messages are refused
    // from here on, although the accepted ones still go out.
    EXPECT_EQ(c->Disconnect(nullptr), CloseResults::Pending);
    EXPECT_THAT(sendAll(), ElementsAre(R::Faild, R::Success, R::Success));  // closing
    c->last().drainSends();
    EXPECT_EQ(c->Status(), SocketStatus::Closed);
    EXPECT_THAT(sendAll(), ElementsAre(R::Faild, R::Success, R::Success));  // Closed
    Bytes both = msg;
    both.insert(both.end(), msg.begin(), msg.end());
    // Of the six rounds only the idle and the in-flight one were accepted, which gives 20 bytes.
    EXPECT_EQ(c->last().sent(), both);
    // A refusal because of the state must not be reported as a full queue.
    EXPECT_THAT(rec.lines(), testing::Not(testing::Contains(testing::StartsWith("full"))));
}

TEST_F(ConnectorTest, SendOffsetFormsAndRingBufferArgumentErrors) {
    establish();
    const Bytes msg = pattern(10);
    // With an offset alone, the rest of the buffer is sent: offset 2 of 10 leaves 8 bytes.
    EXPECT_EQ(c->Send(msg, 2), SendResults::Success);
    c->last().drainSends();
    EXPECT_EQ(c->last().sent(), Bytes(msg.begin() + 2, msg.end()));
    EXPECT_THROW(c->Send(msg, -1, 3), engine::ArgumentOutOfRangeError);
    // Offset 4 plus length 7 is 11, one past the 10 bytes of the buffer; a length of 6 would be
    // the largest that fits.
    EXPECT_THROW(c->Send(msg, 4, 7), engine::ArgumentOutOfRangeError);
}

TEST_F(ConnectorTest, QueueTakesAMessageWholeOrNotAtAll) {
    establish();
    // With nothing queued, a message of exactly 65,536 bytes is still accepted.
    EXPECT_EQ(c->Send(pattern(65536)), SendResults::Success);
    c->last().drainSends();
    EXPECT_EQ(c->last().sent().size(), 65536u);

    // 1,124 bytes: one chunk in flight, 100 queued; the room left is 65,436.
    EXPECT_EQ(c->Send(pattern(1124)), SendResults::Success);
    // One byte more than the room left. The message is refused whole, so none of it may show up in
    // the totals below.
    EXPECT_EQ(c->Send(pattern(65437)), SendResults::Faild);
    // Fills the room to the last byte, 100 + 65,436 = 65,536; the chunk in flight does not count
    // against the queue.
    EXPECT_EQ(c->Send(pattern(65436, 3)), SendResults::Pending);
    c->last().drainSends();
    EXPECT_EQ(c->last().sent().size(), 65536u + 1124u + 65436u);
    EXPECT_EQ(c->SentBytes(), 1124 + 65436 + 65536);
    auto lines = rec.lines();
    // The event names the size of the refused message and is raised once, for the refused send
    // alone.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "full 65437"), 1);
}

TEST_F(ConnectorTest, PartialSendsKeepEveryMessageInOrder) {
    // The script is applied to a new socket before its connect starts, so it has to be set before
    // establish(). Here a completion takes at most 7 bytes, so a chunk needs many sends and the
    // rest must be offered again from the right place.
    c->script = [](auto& s) { s.maxSendChunk = 7; };
    establish();
    Bytes expected;
    for (int i = 0; i < 5; ++i) {
        // The sizes are 300, 800, 1300, 1800 and 2300 bytes, 6500 in total, with a different seed
        // each so that mixed-up messages do not compare equal.
        Bytes m = pattern(300 + i * 500, static_cast<std::uint8_t>(i));
        expected.insert(expected.end(), m.begin(), m.end());
        // Only the first message finds the socket idle; the others wait behind it.
        EXPECT_EQ(c->Send(m), i == 0 ? SendResults::Success : SendResults::Pending);
    }
    c->last().drainSends();
    EXPECT_EQ(c->last().sent(), expected);
    EXPECT_EQ(c->SentBytes(), static_cast<std::int64_t>(expected.size()));
    EXPECT_EQ(rec.lines().back(), "drain");
}

TEST_F(ConnectorTest, OrderlyCloseWaitsForTheQueueAndDrainsBeforeClosed) {
    establish();
    c->Send(pattern(3000));
    EXPECT_EQ(c->Disconnect(nullptr), CloseResults::Pending);
    // While the queue empties, the status stays Establish even though the close has been asked
    // for.
    EXPECT_EQ(c->Status(), SocketStatus::Establish);
    c->last().drainSends();
    EXPECT_EQ(c->last().sent().size(), 3000u);
    EXPECT_EQ(c->Status(), SocketStatus::Closed);
    auto lines = rec.lines();
    // The last completion raises the drain event first and then finishes the waiting close, so
    // listeners see the queue empty before the end.
    EXPECT_THAT(std::vector<std::string>(lines.end() - 2, lines.end()), ElementsAre("drain", "closed null"));
    EXPECT_EQ(c->Disconnect(nullptr), CloseResults::BeClosed);
}

// A peer that never reads keeps the queue from draining: the orderly close gives up after its
// time-out on the connector's clock and aborts the socket.
TEST_F(ConnectorTest, OrderlyCloseToAPeerThatNeverReadsTimesOut) {
    establish();
    EXPECT_EQ(c->CloseTimeout(), 10.0f);
    // Set before Disconnect, so that the close below starts with the shorter limit.
    c->SetCloseTimeout(2.0f);
    c->Send(pattern(3000));
    EXPECT_EQ(c->Disconnect(nullptr), CloseResults::Pending);
    c->Tick(0, 1.5f);
    EXPECT_EQ(c->Disconnect(nullptr), CloseResults::Pending);  // a second ask keeps the first deadline
    // The clock is now at 1.5 + 0.4 = 1.9, short of 2.0, and the next tick brings it to 2.1. Had
    // the second Disconnect restarted the limit, the close would not be due before 3.5.
    c->Tick(0, 0.4f);
    EXPECT_EQ(c->Status(), SocketStatus::Establish);
    c->Tick(0, 0.2f);
    EXPECT_EQ(c->Status(), SocketStatus::Closed);
    EXPECT_TRUE(c->last().isClosed());
    EXPECT_EQ(rec.lines().back(), "closed Socket close timeout");
}

TEST_F(ConnectorTest, CloseWithReasonDropsTheQueueAndIgnoresTheLateCompletion) {
    establish();
    c->Send(pattern(3000));
    auto& s = c->last();
    // A close with a reason does not wait for the queue: it is done when the call returns, and the
    // reason becomes the text of the closed event.
    EXPECT_EQ(c->Disconnect(std::make_exception_ptr(engine::Error("bye"))), CloseResults::Closed);
    EXPECT_EQ(c->Status(), SocketStatus::Closed);
    EXPECT_TRUE(s.isClosed());
    EXPECT_EQ(s.shutdowns(), 1);
    EXPECT_EQ(rec.lines().back(), "closed bye");
    s.drainSends();  // the chunk that was in flight completes late
    // Only the first chunk left the socket; the other 1,976 bytes were dropped with the queue. Its
    // late completion is not counted, so SentBytes stays 0, and no second closed event follows.
    EXPECT_EQ(s.sent().size(), 1024u);
    EXPECT_EQ(c->SentBytes(), 0);
    EXPECT_EQ(rec.lines().back(), "closed bye");
}

TEST_F(ConnectorTest, CountersSurviveTheCloseAndResetOnTheNextConnect) {
    establish();
    c->Send(pattern(1500));
    c->last().drainSends();
    c->last().deliver(pattern(40));
    c->last().deliver(pattern(2));
    // The peer's orderly end closes the connection without an error, hence "closed null", and no
    // further receive is started.
    c->last().peerClose();
    EXPECT_EQ(rec.lines().back(), "closed null");
    EXPECT_FALSE(c->last().hasPendingReceive());
    EXPECT_EQ(c->SentBytes(), 1500);
    EXPECT_EQ(c->ReceiveBytes(), 42);
    EXPECT_EQ(c->Disconnect(nullptr), CloseResults::BeClosed);
    // The counters are cleared when the attempt starts, not when it succeeds: this connect is
    // never completed.
    c->Connect(nullptr);
    EXPECT_EQ(c->SentBytes(), 0);
    EXPECT_EQ(c->ReceiveBytes(), 0);
}

TEST_F(ConnectorTest, ConnectDeadlineClosesTheAttemptWithoutCallingBack) {
    // Moves the clock off zero, so the test shows that the deadline counts from the start of the
    // connect: 5 + 30 = 35. After the 29 ticks below the clock is at 34.
    c->Tick(0, 5);
    c->Connect(callback());
    for (int i = 0; i < 29; ++i) c->Tick(0, 1);
    EXPECT_EQ(c->Status(), SocketStatus::Connecting);
    c->Tick(0, 1);  // clock reaches t + 30
    EXPECT_EQ(c->Status(), SocketStatus::Closed);
    EXPECT_EQ(rec.lines().back(), "closed Socket connect timeout");
    // The deadline raises the closed event but leaves the callback to the platform's completion,
    // which comes later.
    EXPECT_TRUE(callbacks.empty());
    // The aborted connect completes with an error: the callback learns of it, nothing else.
    c->last().completeConnect(std::make_exception_ptr(engine::SocketError(125, "aborted")));
    EXPECT_THAT(callbacks, ElementsAre("Faild aborted"));
    EXPECT_EQ(rec.lines().back(), "closed Socket connect timeout");
}

TEST_F(ConnectorTest, DeadlineStillFiresAfterMonthsOfClock) {
    // At this size neighbouring float values are 1 apart, so a clock kept as a float would lose
    // each step of 0.5 and stand still.
    c->Tick(0, 1.0e7f);
    c->Connect(nullptr);
    // Sixty steps of 0.5 add up to the 30 of the connect limit; the loop ends early once the state
    // changes.
    for (int i = 0; i < 60 && c->Status() == SocketStatus::Connecting; ++i) c->Tick(0, 0.5f);
    EXPECT_EQ(c->Status(), SocketStatus::Closed);
}

TEST_F(ConnectorTest, LateSuccessOfAnAbandonedAttemptDoesNotTakeOverTheNewOne) {
    std::vector<std::string> first, second;
    c->Connect([&](ConnectResults r, std::exception_ptr) { first.push_back(Morvek::toString(r)); });
    // Lets the first attempt run into its deadline while its platform connect is still
    // outstanding.
    c->Tick(0, 30);
    ASSERT_EQ(c->Status(), SocketStatus::Closed);
    c->Connect([&](ConnectResults r, std::exception_ptr) { second.push_back(Morvek::toString(r)); });
    ASSERT_EQ(c->sockets.size(), 2u);

    c->sockets[0]->completeConnect();  // late success of the first attempt
    EXPECT_EQ(c->Status(), SocketStatus::Connecting);
    // In the deadline test a late error still reached its callback. A late success with a newer
    // attempt under way reaches neither callback, and the old socket starts no receive.
    EXPECT_TRUE(first.empty());
    EXPECT_TRUE(second.empty());
    EXPECT_FALSE(c->sockets[0]->hasPendingReceive());

    c->sockets[1]->completeConnect();
    EXPECT_EQ(c->Status(), SocketStatus::Establish);
    EXPECT_THAT(second, ElementsAre("Success"));
    EXPECT_TRUE(c->sockets[1]->hasPendingReceive());
}

TEST_F(ConnectorTest, CloseDoesNotWipeAConnectThatBeganWhileItRan) {
    establish();
    // The platform close runs after the status became Closed; a listener-like reconnect there
    // sets up a new attempt before the old connection's state is cleared.
    c->last().onClose = [this] { c->Connect(nullptr); };
    // The result speaks of the old connection, which is closed, while the status below already
    // belongs to the attempt started from the hook. The hook sits on the old socket only, so it
    // does not reconnect again.
    EXPECT_EQ(c->Disconnect(std::make_exception_ptr(engine::Error("lost"))), CloseResults::Closed);
    ASSERT_EQ(c->sockets.size(), 2u);
    EXPECT_EQ(c->Status(), SocketStatus::Connecting);
    c->sockets[1]->completeConnect();
    EXPECT_EQ(c->Status(), SocketStatus::Establish);
    // Success together with a pending send on the second socket shows that the new connection kept
    // its own socket and an idle queue.
    EXPECT_EQ(c->Send(pattern(5)), SendResults::Success);
    EXPECT_TRUE(c->sockets[1]->hasPendingSend());
}

TEST_F(ConnectorTest, PlatformFailuresCloseWithTheirError) {
    auto boom = [](const char* m) { return std::make_exception_ptr(engine::SocketError(1, m)); };

    c->script = [&](auto& s) { s.throwOnConnect = boom("no route"); };
    // A connect that fails to start returns false, and both the callback and the closed event have
    // run by then.
    EXPECT_FALSE(c->Connect(callback()));
    EXPECT_THAT(callbacks, ElementsAre("Faild no route"));
    EXPECT_EQ(rec.lines().back(), "closed no route");
    EXPECT_EQ(c->Status(), SocketStatus::Closed);

    // The script applies to each new socket, so it must be removed or the later attempts would
    // fail as well.
    c->script = nullptr;
    c->Connect(callback());
    c->last().completeConnect(boom("refused"));
    EXPECT_EQ(callbacks.back(), "Faild refused");
    EXPECT_EQ(rec.lines().back(), "closed refused");

    // Each part has to leave the connector closed, since Connect throws while a connection is
    // established.
    establish();
    c->last().throwOnSend = boom("send start");
    EXPECT_EQ(c->Send(pattern(5)), SendResults::Faild);
    EXPECT_EQ(rec.lines().back(), "closed send start");

    establish();
    c->Send(pattern(5));
    c->last().failSend(boom("send"));
    EXPECT_EQ(rec.lines().back(), "closed send");

    // The next chunk of a burst fails to start.
    establish();
    // 1,024 bytes are in flight and 976 wait. The completion below starts the next chunk itself,
    // so an error there has no Send caller to return to and must end as a close.
    c->Send(pattern(2000));
    c->last().throwOnSend = boom("next chunk");
    EXPECT_TRUE(c->last().completeSend());
    EXPECT_EQ(rec.lines().back(), "closed next chunk");
    EXPECT_EQ(c->Status(), SocketStatus::Closed);

    establish();
    c->last().failReceive(boom("receive"));
    EXPECT_EQ(rec.lines().back(), "closed receive");
    EXPECT_EQ(c->Status(), SocketStatus::Closed);
}

TEST_F(ConnectorTest, ShutdownAndCloseErrors) {
    establish();
    c->last().throwOnShutdown = std::make_exception_ptr(engine::SocketError(2, "shutdown"));
    // A failing shutdown is reported through the error event and does not stop the close.
    EXPECT_EQ(c->Disconnect(nullptr), CloseResults::Closed);
    EXPECT_THAT(rec.lines(), testing::IsSupersetOf({"error shutdown", "closed null"}));

    establish();
    c->last().throwOnClose = std::make_exception_ptr(engine::SocketError(3, "close"));
    // A failing platform close does reach the caller, but only after the status is Closed and the
    // event has been raised, so a second Disconnect finds nothing left to do.
    EXPECT_THROW(c->Disconnect(nullptr), engine::SocketError);
    EXPECT_EQ(rec.lines().back(), "closed null");
    EXPECT_EQ(c->Status(), SocketStatus::Closed);
    EXPECT_EQ(c->Disconnect(nullptr), CloseResults::BeClosed);
}

TEST_F(ConnectorTest, ListenerAndCallbackErrorsBecomeOnErrorAndTheLoopGoesOn) {
    c->OnMessage().add([](auto&, Morvek::ByteSegment, std::uint64_t) { throw engine::Error("listener"); });
    // An error thrown by an error listener is dropped. Reporting it would call the same listener
    // again, and no "error swallowed" line appears below.
    c->OnError().add([](auto&, std::exception_ptr) { throw engine::Error("swallowed"); });
    c->Connect([](ConnectResults, std::exception_ptr) { throw engine::Error("callback"); });
    c->last().completeConnect();
    EXPECT_EQ(c->Status(), SocketStatus::Establish);
    c->last().deliver(pattern(3));
    // The throwing listener must not keep the next receive from being started, or the connection
    // would go silent.
    EXPECT_TRUE(c->last().hasPendingReceive());
    c->last().deliver(pattern(4));
    EXPECT_THAT(rec.lines(), ElementsAre("connecting 127.0.0.1:9", "error callback", "connected", "message 3",
                                         "error listener", "message 4", "error listener"));
    EXPECT_EQ(rec.bytes().size(), 7u);
}

TEST_F(ConnectorTest, CompletionsInsideTheStartingCallAreSafe) {
    c->script = [](auto& s) {
        s.inlineConnect = true;
        s.inlineSend = true;
        s.maxSendChunk = 100;
    };
    // A drain listener that sends again re-enters the connector from inside its own send.
    int resend = 3;
    // Each resend drains the queue again and so comes back here; the counter ends this after three
    // rounds, which adds 3 * 250 bytes to the 2,500.
    c->OnBufferDrain().add([&](auto& s) {
        if (resend-- > 0) s.Send(pattern(250));
    });
    c->Connect(callback());
    EXPECT_THAT(callbacks, ElementsAre("Success null"));
    EXPECT_EQ(c->Status(), SocketStatus::Establish);
    EXPECT_EQ(c->Send(pattern(2500)), SendResults::Success);
    EXPECT_EQ(c->last().sent().size(), 2500u + 3 * 250u);
    // All sends completed inside their own calls, so nothing is outstanding and the orderly close
    // ends at once.
    EXPECT_EQ(c->Disconnect(nullptr), CloseResults::Closed);
}

TEST(TcpConnectorLoopback, TalksToARealPeer) {
    testsupport::LoopbackPeer peer;
    auto c = std::make_shared<Morvek::Socket::TcpConnector>("gateway", peer.endPoint());
    Recorder rec;
    rec.watch(*c);
    std::promise<ConnectResults> connected;
    // The promise carries the result over to the test thread and may be set only once, so this
    // callback must run once.
    c->Connect([&](ConnectResults r, std::exception_ptr) { connected.set_value(r); });
    ASSERT_EQ(connected.get_future().get(), ConnectResults::Success);
    EXPECT_EQ(c->Name(), "gateway");

    Bytes msg = pattern(5000);
    EXPECT_EQ(c->Send(msg), SendResults::Success);
    // Success or Pending depends on whether the first message has already left, so only a refusal
    // is ruled out.
    EXPECT_NE(c->Send(msg), SendResults::Faild);
    ASSERT_TRUE(peer.waitReceived(10000));
    Bytes twice = msg;
    twice.insert(twice.end(), msg.begin(), msg.end());
    EXPECT_EQ(peer.received(), twice);

    peer.send(pattern(3000, 9));
    peer.closeConnection();
    // The closed event comes after all received data, so the byte checks below need no further
    // waiting.
    ASSERT_TRUE(rec.waitFor("closed"));
    EXPECT_EQ(c->Status(), SocketStatus::Closed);
    EXPECT_EQ(rec.bytes(), pattern(3000, 9));
    EXPECT_EQ(rec.lines().back(), "closed null");
    EXPECT_EQ(c->ReceiveBytes(), 3000);
    EXPECT_EQ(c->SentBytes(), 10000);
    nettest::quiesce(c, 1);
}

TEST(TcpConnectorLoopback, AResetAndADroppedOwnerEndTheConnection) {
    testsupport::LoopbackPeer peer;
    auto c = std::make_shared<Morvek::Socket::TcpConnector>("gateway", peer.endPoint());
    Recorder rec;
    rec.watch(*c);
    c->Connect(nullptr);
    ASSERT_TRUE(peer.waitAccepted(1));
    // The peer can accept before the connector has handled its own completion, so this waits,
    // about a second at most, for the reset to hit an established connection.
    for (int i = 0; i < 500 && !c->Connected(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    peer.resetConnection();
    ASSERT_TRUE(rec.waitFor("closed"));
    ASSERT_EQ(c->Status(), SocketStatus::Closed);
    // The error text depends on the platform; what matters is that a reset, unlike an orderly end,
    // carries an error.
    EXPECT_NE(rec.lines().back(), "closed null");

    c->Connect(nullptr);
    ASSERT_TRUE(peer.waitAccepted(2));
    for (int i = 0; i < 500 && !c->Connected(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // A weak reference watches the connector without keeping it alive, so the reset below drops
    // the test's only ownership.
    std::weak_ptr<Morvek::Socket::TcpConnector> gone = c;
    c.reset();  // the owner goes away with the connection open
    EXPECT_TRUE(peer.waitClientClosed());
    // Gives references still held elsewhere about five seconds to go before the recorder, which
    // the connector's listeners use, is destroyed.
    for (int i = 0; i < 5000 && !gone.expired(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

namespace {

TEST_F(ConnectorTest, AReadOfManyChunksIsHandedOnInChunksUntilAHandlerCloses) {
    c->Connect(nullptr);
    c->last().completeConnect();
    // Drops the connect events so that only message lines are compared.
    rec.clear();
    c->last().deliver(pattern(2500));  // one read takes what the kernel has
    EXPECT_THAT(rec.lines(), ElementsAre("message 1024", "message 1024", "message 452"));
    EXPECT_EQ(rec.bytes(), pattern(2500));
    EXPECT_TRUE(c->last().hasPendingReceive());

    rec.clear();
    int seen = 0;
    // Runs after the recorder, so the first chunk is on record before the close. No send is
    // outstanding, and the close therefore completes inside the handler.
    c->OnMessage().add([&](auto&, Morvek::ByteSegment, std::uint64_t) {
        if (++seen == 1) c->Disconnect(nullptr);
    });
    c->last().deliver(pattern(3000));
    EXPECT_THAT(rec.lines(), ElementsAre("message 1024", "closed null"));  // the rest is not handed on
    EXPECT_EQ(seen, 1);
    // The counter covers whole reads, 2,500 + 3,000, including the 1,976 bytes that no handler
    // saw.
    EXPECT_EQ(c->ReceiveBytes(), 5500);
}

}  // namespace
