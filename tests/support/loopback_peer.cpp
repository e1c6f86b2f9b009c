/*
 * Accepts loopback connections on one I/O thread and keeps a chain of asynchronous reads running
 * on each. Received bytes, the connection list and the counters are guarded by mu_, and each
 * change signals cv_ so that the wait methods recheck their condition. Sockets and write queues
 * are instead used on the I/O thread, which is why sending and closing are posted there rather
 * than done in the caller.
 */
#include "loopback_peer.h"

#include <array>
#include <deque>

#include <asio/post.hpp>
#include <asio/write.hpp>

#include "support/loopback_acceptor.h"

namespace testsupport {

struct LoopbackPeer::Connection {
    explicit Connection(asio::io_context& io) : socket(io) {}
    asio::ip::tcp::socket socket;
    std::array<std::uint8_t, 4096> buffer{};
    Bytes received;  // guarded by the peer's mutex
    bool clientClosed = false;
    bool echo = false;
    std::deque<std::shared_ptr<Bytes>> writes;  // peer thread only
    // Set by closeConnection(); tells writeNext() to end the stream once the queue is empty.
    bool shutdownAfterWrites = false;
};

LoopbackPeer::LoopbackPeer() : acceptor_(io_) {
    listenOnLoopback(acceptor_);
    accept();
    thread_ = std::thread([this] { io_.run(); });
}

LoopbackPeer::~LoopbackPeer() { stopPeer(io_, acceptor_, connections_, thread_); }

engine::IPEndPoint LoopbackPeer::endPoint() const { return {"127.0.0.1", acceptor_.local_endpoint().port()}; }

void LoopbackPeer::setEcho(bool on) {
    std::lock_guard lock(mu_);
    echo_ = on;
}

void LoopbackPeer::accept() {
    auto c = std::make_shared<Connection>(io_);
    acceptor_.async_accept(c->socket, [this, c](const asio::error_code& ec) {
        // An error, such as the acceptor being closed, ends the chain, since the next accept() is
        // started only on success.
        if (ec) return;
        c->socket.set_option(asio::ip::tcp::no_delay(true));
        {
            std::lock_guard lock(mu_);
            // Fixed at accept time: a later setEcho() changes new connections only.
            c->echo = echo_;
            connections_.push_back(c);
            ++acceptedCount_;
        }
        cv_.notify_all();
        read(c);
        accept();
    });
}

void LoopbackPeer::read(const std::shared_ptr<Connection>& c) {
    c->socket.async_read_some(asio::buffer(c->buffer), [this, c](const asio::error_code& ec, std::size_t n) {
        if (ec) {
            std::lock_guard lock(mu_);
            // Any read error counts as a close, including the read aborted by resetConnection().
            c->clientClosed = true;
            // Only the latest connection is observed: let the closed ones before it go.
            auto latest = connections_.back();
            // With A, B and C accepted in that order and A ended, B and C remain. The newest stays
            // even when closed, so its bytes and closed state can still be asked for.
            std::erase_if(connections_, [&](const auto& o) { return o->clientClosed && o != latest; });
            cv_.notify_all();
            return;
        }
        bool echo;
        {
            std::lock_guard lock(mu_);
            c->received.insert(c->received.end(), c->buffer.begin(), c->buffer.begin() + static_cast<long>(n));
            echo = c->echo;
        }
        cv_.notify_all();
        if (echo) write(c, std::make_shared<Bytes>(c->buffer.begin(), c->buffer.begin() + static_cast<long>(n)));
        read(c);
    });
}

void LoopbackPeer::write(const std::shared_ptr<Connection>& c, std::shared_ptr<Bytes> bytes) {
    c->writes.push_back(std::move(bytes));
    // A size of one means nothing was being written. Otherwise the write in progress picks this
    // entry up when it completes, so two writes never interleave on the socket.
    if (c->writes.size() == 1) writeNext(c);
}

void LoopbackPeer::writeNext(const std::shared_ptr<Connection>& c) {
    // The buffer is not copied by the library: the entry must stay at the front of the queue until
    // the handler pops it.
    asio::async_write(c->socket, asio::buffer(*c->writes.front()), [this, c](const asio::error_code& ec, std::size_t) {
        c->writes.pop_front();
        if (ec) return c->writes.clear();
        if (!c->writes.empty()) return writeNext(c);
        if (c->shutdownAfterWrites) {
            asio::error_code e;
            c->socket.shutdown(asio::ip::tcp::socket::shutdown_send, e);
        }
    });
}

template <class Pred>
bool LoopbackPeer::waitFor(std::chrono::milliseconds timeout, Pred pred) {
    // The predicate runs with mu_ held, so it must read the fields directly; calling a locking
    // getter such as accepted() would deadlock.
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, timeout, pred);
}

int LoopbackPeer::accepted() const {
    std::lock_guard lock(mu_);
    return acceptedCount_;
}

bool LoopbackPeer::waitAccepted(int count, std::chrono::milliseconds timeout) {
    return waitFor(timeout, [&] { return acceptedCount_ >= count; });
}

LoopbackPeer::Bytes LoopbackPeer::received() const {
    std::lock_guard lock(mu_);
    return connections_.empty() ? Bytes{} : connections_.back()->received;
}

bool LoopbackPeer::waitReceived(std::size_t count, std::chrono::milliseconds timeout) {
    return waitFor(timeout, [&] { return !connections_.empty() && connections_.back()->received.size() >= count; });
}

bool LoopbackPeer::waitClientClosed(std::chrono::milliseconds timeout) {
    return waitFor(timeout, [&] { return !connections_.empty() && connections_.back()->clientClosed; });
}

void LoopbackPeer::send(const Bytes& bytes) {
    std::shared_ptr<Connection> c;
    {
        std::lock_guard lock(mu_);
        if (connections_.empty()) return;
        c = connections_.back();
    }
    auto copy = std::make_shared<Bytes>(bytes);
    asio::post(io_, [this, c, copy] { write(c, copy); });
}

void LoopbackPeer::closeConnection() {
    std::shared_ptr<Connection> c;
    {
        std::lock_guard lock(mu_);
        if (connections_.empty()) return;
        c = connections_.back();
    }
    // Behind the writes already posted.
    asio::post(io_, [c] {
        c->shutdownAfterWrites = true;
        // With writes still queued, writeNext() shuts down after the last one. Only the sending
        // side is shut, so bytes from the client are still read until it closes too.
        if (!c->writes.empty()) return;
        asio::error_code ec;
        c->socket.shutdown(asio::ip::tcp::socket::shutdown_send, ec);
    });
}

void LoopbackPeer::resetConnection() {
    std::shared_ptr<Connection> c;
    {
        std::lock_guard lock(mu_);
        if (connections_.empty()) return;
        c = connections_.back();
    }
    asio::post(io_, [c] {
        asio::error_code ec;
        // A linger time of zero makes close() drop unsent data and send a reset instead of an
        // orderly end of stream.
        c->socket.set_option(asio::socket_base::linger(true, 0), ec);
        c->socket.close(ec);
    });
}

}  // namespace testsupport
