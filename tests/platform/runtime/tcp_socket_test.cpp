#include <algorithm>
#include <atomic>
#include <future>
#include <vector>

#include <asio/post.hpp>
#include <gtest/gtest.h>

#include "platform/runtime/io_threads.h"
#include "platform/runtime/stream_socket.h"
#include "support/loopback_peer.h"

namespace {

using namespace std::chrono_literals;

TEST(IoThreads, StartsOnDemandRunsHandlersOffTheCallerAndStopsCleanly) {
    engine::IoThreads io(3);
    EXPECT_FALSE(io.running());
    std::promise<std::thread::id> ran;
    asio::post(io.context(), [&] { ran.set_value(std::this_thread::get_id()); });
    EXPECT_TRUE(io.running());
    auto id = ran.get_future().get();
    EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_FALSE(io.onIoThread());
    io.stop();
    EXPECT_FALSE(io.running());

    // Started again on the next use; stopping from inside is refused.
    std::promise<bool> refused;
    asio::post(io.context(), [&] {
        try {
            io.stop();
            refused.set_value(false);
        } catch (const engine::InvalidOperationError&) {
            refused.set_value(true);
        }
    });
    EXPECT_TRUE(refused.get_future().get());
}

struct Done {
    std::promise<std::pair<std::exception_ptr, std::size_t>> p;
    void operator()(std::exception_ptr e, std::size_t n) { p.set_value({e, n}); }
};

TEST(TcpSocket, ConnectsSendsReceivesAndSeesThePeerClose) {
    testsupport::LoopbackPeer peer;
    auto socket = engine::makeTcpSocket();
    socket->setNoDelay(true);
    std::promise<std::exception_ptr> connected;
    socket->asyncConnect(peer.endPoint(), [&](std::exception_ptr e) { connected.set_value(e); });
    ASSERT_EQ(connected.get_future().get(), nullptr);
    EXPECT_TRUE(socket->connected());

    const std::vector<std::uint8_t> hello{'h', 'e', 'l', 'l', 'o'};
    auto sent = std::make_shared<Done>();
    auto sentFuture = sent->p.get_future();
    socket->asyncSend(hello.data(), hello.size(), [sent](auto e, auto n) { (*sent)(e, n); });
    auto [sendError, sendCount] = sentFuture.get();
    EXPECT_EQ(sendError, nullptr);
    EXPECT_EQ(sendCount, 5u);
    ASSERT_TRUE(peer.waitReceived(5));
    EXPECT_EQ(peer.received(), hello);

    std::array<std::uint8_t, 16> buffer{};
    peer.send({1, 2, 3});
    std::promise<std::pair<std::exception_ptr, std::size_t>> got;
    socket->asyncReceive(buffer.data(), buffer.size(), [&](auto e, auto n) { got.set_value({e, n}); });
    auto [receiveError, receiveCount] = got.get_future().get();
    EXPECT_EQ(receiveError, nullptr);
    EXPECT_EQ(receiveCount, 3u);

    peer.closeConnection();
    std::promise<std::pair<std::exception_ptr, std::size_t>> eof;
    socket->asyncReceive(buffer.data(), buffer.size(), [&](auto e, auto n) { eof.set_value({e, n}); });
    auto [eofError, eofCount] = eof.get_future().get();
    EXPECT_EQ(eofError, nullptr);
    EXPECT_EQ(eofCount, 0u);

    socket->shutdownBoth();
    socket->close();
    EXPECT_FALSE(socket->connected());
}

// The filled send asks for its bytes on the I/O thread, reports each send and asks again until
// the fill gives nothing; a first fill of nothing sends nothing and completes nothing. With
// no-delay on, the kernel may hold the last piece until the fill of nothing, which pushes it: it
// arrives well before the kernel's own 200 ms limit for a held piece.
TEST(TcpSocket, FilledSendTakesItsBytesOnTheIoThreadUntilTheFillGivesNothing) {
    testsupport::LoopbackPeer peer;
    auto socket = engine::makeTcpSocket();
    socket->setNoDelay(true);
    std::promise<std::exception_ptr> connected;
    socket->asyncConnect(peer.endPoint(), [&](std::exception_ptr e) { connected.set_value(e); });
    ASSERT_EQ(connected.get_future().get(), nullptr);

    auto emptyDone = std::make_shared<std::atomic<bool>>(false);
    socket->asyncSendFilled([](const std::uint8_t*&, bool&) -> std::size_t { return 0; },
                            [emptyDone](auto, auto) { emptyDone->store(true); });

    const std::vector<std::uint8_t> bytes{'a', 'b', 'c'};
    auto filledOn = std::make_shared<std::promise<std::thread::id>>();
    auto fills = std::make_shared<std::atomic<int>>(0);
    auto ended = std::make_shared<std::promise<void>>();
    auto sent = std::make_shared<Done>();
    auto sentFuture = sent->p.get_future();
    socket->asyncSendFilled(
        [&bytes, filledOn, fills, ended](const std::uint8_t*& data, bool&) -> std::size_t {
            if (fills->fetch_add(1) > 0) {
                ended->set_value();
                return 0;
            }
            filledOn->set_value(std::this_thread::get_id());
            data = bytes.data();
            return bytes.size();
        },
        [sent](auto e, auto n) { (*sent)(e, n); });
    auto [error, count] = sentFuture.get();
    EXPECT_EQ(error, nullptr);
    EXPECT_EQ(count, 3u);
    EXPECT_NE(filledOn->get_future().get(), std::this_thread::get_id());
    ended->get_future().get();
    EXPECT_EQ(fills->load(), 2);
    ASSERT_TRUE(peer.waitReceived(3, 150ms));
    EXPECT_EQ(peer.received(), bytes);
    EXPECT_FALSE(emptyDone->load());
    socket->close();
}

// A stream larger than the kernel takes at once: the sends that would block wait for room, and
// every byte arrives once and in order, whatever the platform took of each piece. Small pieces
// with more behind them are held back and written together, so a blocked write may end inside
// the held bytes.
class FilledSendPieces : public ::testing::TestWithParam<std::size_t> {};

TEST_P(FilledSendPieces, StreamMoreThanTheKernelTakesAtOnce) {
    const std::size_t kPiece = GetParam();
    testsupport::LoopbackPeer peer;
    auto socket = engine::makeTcpSocket();
    std::promise<std::exception_ptr> connected;
    socket->asyncConnect(peer.endPoint(), [&](std::exception_ptr e) { connected.set_value(e); });
    ASSERT_EQ(connected.get_future().get(), nullptr);

    static constexpr std::size_t kTotal = 8u << 20;
    std::vector<std::uint8_t> bytes(kTotal);
    for (std::size_t i = 0; i < kTotal; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    // Touched on the I/O thread only, until the stream has ended.
    struct Stream {
        std::size_t at = 0;       // first byte not yet confirmed sent
        std::size_t pending = 0;  // bytes of the send in flight
        std::size_t sends = 0;
        std::promise<void> ended;
    };
    auto stream = std::make_shared<Stream>();
    auto endedFuture = stream->ended.get_future();
    socket->asyncSendFilled(
        [&bytes, stream, kPiece](const std::uint8_t*& data, bool& more) -> std::size_t {
            if (stream->at == bytes.size()) {
                stream->ended.set_value();
                return 0;
            }
            data = bytes.data() + stream->at;
            stream->pending = std::min(kPiece, bytes.size() - stream->at);
            more = stream->at + stream->pending < bytes.size();
            return stream->pending;
        },
        [stream](std::exception_ptr e, std::size_t n) {
            EXPECT_EQ(e, nullptr);
            EXPECT_LE(n, stream->pending);
            stream->at += n;
            ++stream->sends;
        });
    ASSERT_EQ(endedFuture.wait_for(20s), std::future_status::ready);
    ASSERT_TRUE(peer.waitReceived(kTotal, 20s));
    EXPECT_TRUE(peer.received() == bytes);
    EXPECT_GE(stream->sends, kTotal / kPiece);
    socket->close();
}

INSTANTIATE_TEST_SUITE_P(TcpSocket, FilledSendPieces, ::testing::Values(64u << 10, 1000u, 1024u));

TEST(TcpSocket, RefusedConnectAndClosedReceiveReportSocketErrors) {
    engine::IPEndPoint closedPort;
    {
        testsupport::LoopbackPeer gone;
        closedPort = gone.endPoint();
    }
    auto socket = engine::makeTcpSocket();
    std::promise<std::exception_ptr> connected;
    socket->asyncConnect(closedPort, [&](std::exception_ptr e) { connected.set_value(e); });
    auto error = connected.get_future().get();
    ASSERT_NE(error, nullptr);
    EXPECT_THROW(std::rethrow_exception(error), engine::SocketError);

    testsupport::LoopbackPeer peer;
    auto second = engine::makeTcpSocket();
    std::promise<std::exception_ptr> ok;
    second->asyncConnect(peer.endPoint(), [&](std::exception_ptr e) { ok.set_value(e); });
    ASSERT_EQ(ok.get_future().get(), nullptr);
    std::array<std::uint8_t, 16> buffer{};
    std::promise<std::exception_ptr> aborted;
    second->asyncReceive(buffer.data(), buffer.size(), [&](auto e, auto) { aborted.set_value(e); });
    second->close();
    EXPECT_NE(aborted.get_future().get(), nullptr);

    EXPECT_THROW(engine::makeTcpSocket()->asyncConnect({"not an address", 1}, [](auto) {}), engine::ArgumentError);
}

}  // namespace
