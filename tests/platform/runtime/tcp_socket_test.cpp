#include <atomic>
#include <future>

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

// The filled send asks for its bytes on the I/O thread when it starts; a fill of nothing sends
// nothing and completes nothing.
TEST(TcpSocket, FilledSendTakesItsBytesOnTheIoThreadAndAnEmptyFillStartsNothing) {
    testsupport::LoopbackPeer peer;
    auto socket = engine::makeTcpSocket();
    std::promise<std::exception_ptr> connected;
    socket->asyncConnect(peer.endPoint(), [&](std::exception_ptr e) { connected.set_value(e); });
    ASSERT_EQ(connected.get_future().get(), nullptr);

    auto emptyDone = std::make_shared<std::atomic<bool>>(false);
    socket->asyncSendFilled([](const std::uint8_t*&) -> std::size_t { return 0; },
                            [emptyDone](auto, auto) { emptyDone->store(true); });

    const std::vector<std::uint8_t> bytes{'a', 'b', 'c'};
    auto filledOn = std::make_shared<std::promise<std::thread::id>>();
    auto sent = std::make_shared<Done>();
    auto sentFuture = sent->p.get_future();
    socket->asyncSendFilled(
        [&bytes, filledOn](const std::uint8_t*& data) -> std::size_t {
            filledOn->set_value(std::this_thread::get_id());
            data = bytes.data();
            return bytes.size();
        },
        [sent](auto e, auto n) { (*sent)(e, n); });
    auto [error, count] = sentFuture.get();
    EXPECT_EQ(error, nullptr);
    EXPECT_EQ(count, 3u);
    EXPECT_NE(filledOn->get_future().get(), std::this_thread::get_id());
    ASSERT_TRUE(peer.waitReceived(3));
    EXPECT_EQ(peer.received(), bytes);
    EXPECT_FALSE(emptyDone->load());
    socket->close();
}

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
