// testsupport::LoopbackPeer: a TCP peer on 127.0.0.1 with a port of its own, run by its own
// thread. It accepts connections, records what the latest one received, and can send to it,
// echo everything back, or close it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include "platform/runtime/ip_end_point.h"

namespace testsupport {

class LoopbackPeer {
public:
    using Bytes = std::vector<std::uint8_t>;
    using Clock = std::chrono::steady_clock;

    LoopbackPeer();
    ~LoopbackPeer();

    engine::IPEndPoint endPoint() const;
    // Everything received back (or sent on) by new connections from now on.
    void setEcho(bool on);

    int accepted() const;
    bool waitAccepted(int count, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Bytes the latest connection received so far.
    Bytes received() const;
    bool waitReceived(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // True once the latest connection saw the client close (end of stream or an error).
    bool waitClientClosed(std::chrono::milliseconds timeout = std::chrono::seconds(5));

    void send(const Bytes& bytes);
    // Orderly close of the latest connection.
    void closeConnection();
    // Closes the latest connection with a reset (no orderly shutdown).
    void resetConnection();

private:
    struct Connection;
    void accept();
    void read(const std::shared_ptr<Connection>& c);
    void write(const std::shared_ptr<Connection>& c, std::shared_ptr<Bytes> bytes);
    void writeNext(const std::shared_ptr<Connection>& c);
    template <class Pred>
    bool waitFor(std::chrono::milliseconds timeout, Pred pred);

    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    std::thread thread_;
    mutable std::mutex mu_;
    std::condition_variable cv_;
    std::vector<std::shared_ptr<Connection>> connections_;
    bool echo_ = false;
    int acceptedCount_ = 0;
};

}  // namespace testsupport
