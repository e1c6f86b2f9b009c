#include "gateway_peer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <deque>
#include <future>

#include <asio/connect.hpp>
#include <asio/post.hpp>
#include <asio/write.hpp>
#include <snappy.h>

#include "net/transport/scramble_keys.h"
#include "support/loopback_acceptor.h"

namespace testsupport {
namespace {

void putLe(GatewayPeer::Bytes& b, std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint64_t getLe(const GatewayPeer::Bytes& b, std::size_t at, int n) {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(b.at(at + static_cast<std::size_t>(i))) << (8 * i);
    return v;
}

}  // namespace

struct GatewayPeer::Connection {
    explicit Connection(asio::io_context& io) : socket(io) {}
    asio::ip::tcp::socket socket;
    std::array<std::uint8_t, 4096> buffer{};
    Bytes pending;   // peer thread only: bytes not yet framed
    Bytes received;  // guarded by the peer's mutex
    bool clientClosed = false;
    int index = 0;
    std::deque<Bytes> writes;  // peer thread only
};

GatewayPeer::GatewayPeer() : acceptor_(io_), portHold_(io_) {
    listenOnLoopback(acceptor_);
    port_ = acceptor_.local_endpoint().port();
    accept();
    thread_ = std::thread([this] { io_.run(); });
}

GatewayPeer::~GatewayPeer() { stopPeer(io_, acceptor_, connections_, thread_); }

engine::IPEndPoint GatewayPeer::endPoint() const { return {"127.0.0.1", port_}; }
std::string GatewayPeer::address() const { return "127.0.0.1:" + std::to_string(port_); }

void GatewayPeer::setVerify(Verify v) {
    std::lock_guard lock(mu_);
    verify_ = v;
}
void GatewayPeer::expectToken(std::uint64_t uid, std::string token) {
    std::lock_guard lock(mu_);
    expected_ = VertifyReq{0, uid, std::move(token)};
}
void GatewayPeer::setEchoPing(bool on) {
    std::lock_guard lock(mu_);
    echoPing_ = on;
}
void GatewayPeer::setSilent(bool on) {
    std::lock_guard lock(mu_);
    silent_ = on;
}

void GatewayPeer::serveConnections(int n) {
    std::lock_guard lock(mu_);
    serveLimit_ = n;
}

int GatewayPeer::turnedAway() const {
    std::lock_guard lock(mu_);
    return turnedAway_;
}

int GatewayPeer::accepted() const {
    std::lock_guard lock(mu_);
    return acceptedCount_;
}

template <class Pred>
bool GatewayPeer::waitFor(std::chrono::milliseconds timeout, Pred pred) {
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, timeout, pred);
}

bool GatewayPeer::waitAccepted(int count, std::chrono::milliseconds timeout) {
    return waitFor(timeout, [&] { return acceptedCount_ >= count; });
}

std::vector<GatewayPeer::Frame> GatewayPeer::frames() const {
    std::lock_guard lock(mu_);
    return frames_;
}

int GatewayPeer::count(int msgId) const {
    std::lock_guard lock(mu_);
    return static_cast<int>(
        std::count_if(frames_.begin(), frames_.end(), [&](const Frame& f) { return f.msgId == msgId; }));
}

bool GatewayPeer::waitCount(int msgId, int n, std::chrono::milliseconds timeout) {
    return waitFor(timeout, [&] {
        return std::count_if(frames_.begin(), frames_.end(), [&](const Frame& f) { return f.msgId == msgId; }) >= n;
    });
}

std::vector<GatewayPeer::VertifyReq> GatewayPeer::vertifyRequests() const {
    std::lock_guard lock(mu_);
    return vertify_;
}

GatewayPeer::Bytes GatewayPeer::rawReceived() const {
    std::lock_guard lock(mu_);
    auto c = connections_.empty() ? nullptr : connections_.back();
    return c ? c->received : Bytes{};
}

std::shared_ptr<GatewayPeer::Connection> GatewayPeer::at(int connection) const {
    std::lock_guard lock(mu_);
    if (connection < 0 || static_cast<std::size_t>(connection) >= connections_.size()) return nullptr;
    return connections_[static_cast<std::size_t>(connection)];
}

bool GatewayPeer::clientClosed(int connection) const {
    auto c = at(connection);
    std::lock_guard lock(mu_);
    return c && c->clientClosed;
}

std::shared_ptr<GatewayPeer::Connection> GatewayPeer::latest() const {
    std::lock_guard lock(mu_);
    return connections_.empty() ? nullptr : connections_.back();
}

GatewayPeer::Bytes GatewayPeer::encodeFrame(int msgId, const Bytes& body, bool compress, bool scramble) {
    Bytes payload = body;
    if (compress) {
        std::string out;
        snappy::Compress(reinterpret_cast<const char*>(body.data()), body.size(), &out);
        payload.assign(out.begin(), out.end());
    }
    if (scramble) {
        // The inverse of the client's unscrambling with its decrypt table.
        const auto& key = Morvek::scramble_keys::decrypt;
        for (std::size_t i = 0; i < payload.size(); ++i)
            payload[i] =
                static_cast<std::uint8_t>(std::rotl(payload[i], static_cast<int>(i % 7 + 1)) ^ key[i % key.size()]);
    }
    Bytes frame;
    putLe(frame, payload.size() + 2, 3);
    frame.push_back(static_cast<std::uint8_t>((compress ? 1 : 0) | (scramble ? 2 : 0)));
    putLe(frame, static_cast<std::uint64_t>(msgId), 2);
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

GatewayPeer::Bytes GatewayPeer::succeedRetBody(std::uint64_t uid) {
    Bytes b;
    b.push_back(0);  // Source
    putLe(b, uid, 8);
    putLe(b, 1, 8);  // SourceID
    b.push_back(0);  // Type
    return b;
}

void GatewayPeer::accept() {
    auto c = std::make_shared<Connection>(io_);
    acceptor_.async_accept(c->socket, [this, c](const asio::error_code& ec) {
        if (ec) return;
        c->socket.set_option(asio::ip::tcp::no_delay(true));
        bool serve = true;
        {
            std::lock_guard lock(mu_);
            serve = serveLimit_ < 0 || acceptedCount_ < serveLimit_;
            if (serve) {
                c->index = static_cast<int>(connections_.size());
                connections_.push_back(c);
                ++acceptedCount_;
            } else {
                ++turnedAway_;
            }
        }
        cv_.notify_all();
        if (serve) {
            read(c);
        } else {
            // A FIN, not a reset: the socket is closed only once the client's bytes are read.
            asio::error_code ignored;
            c->socket.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
            drain(c);
        }
        accept();
    });
}

void GatewayPeer::drain(const std::shared_ptr<Connection>& c) {
    c->socket.async_read_some(asio::buffer(c->buffer), [this, c](const asio::error_code& ec, std::size_t) {
        if (!ec) return drain(c);
        asio::error_code ignored;
        c->socket.close(ignored);
    });
}

void GatewayPeer::read(const std::shared_ptr<Connection>& c) {
    c->socket.async_read_some(asio::buffer(c->buffer), [this, c](const asio::error_code& ec, std::size_t n) {
        if (ec) {
            std::lock_guard lock(mu_);
            c->clientClosed = true;
            cv_.notify_all();
            return;
        }
        {
            std::lock_guard lock(mu_);
            c->received.insert(c->received.end(), c->buffer.begin(), c->buffer.begin() + static_cast<long>(n));
        }
        c->pending.insert(c->pending.end(), c->buffer.begin(), c->buffer.begin() + static_cast<long>(n));
        while (c->pending.size() >= 6) {
            const auto length = static_cast<std::size_t>(getLe(c->pending, 0, 3));
            if (length < 2) {  // misframed: drop the connection
                asio::error_code ignored;
                c->socket.close(ignored);
                return;
            }
            if (c->pending.size() < length + 4) break;
            Frame f;
            f.compressed = (c->pending[3] & 1) != 0;
            f.msgId = static_cast<int>(getLe(c->pending, 4, 2));
            Bytes body(c->pending.begin() + 6, c->pending.begin() + static_cast<long>(length + 4));
            c->pending.erase(c->pending.begin(), c->pending.begin() + static_cast<long>(length + 4));
            if (f.compressed) {
                std::string out;
                if (!snappy::Uncompress(reinterpret_cast<const char*>(body.data()), body.size(), &out)) continue;
                body.assign(out.begin(), out.end());
            }
            f.body = std::move(body);
            onFrame(c, std::move(f));
        }
        read(c);
    });
}

void GatewayPeer::onFrame(const std::shared_ptr<Connection>& c, Frame f) {
    Verify verify;
    bool echo, silent;
    {
        std::lock_guard lock(mu_);
        f.connection = c->index;
        frames_.push_back(f);
        verify = verify_;
        echo = echoPing_;
        silent = silent_;
        if (f.msgId == ClientVertifyReqId && f.body.size() >= 11) {
            VertifyReq req;
            req.connection = c->index;
            req.source = f.body[0];
            req.uid = getLe(f.body, 1, 8);
            const auto len = static_cast<std::size_t>(getLe(f.body, 9, 2));
            if (f.body.size() >= 11 + len)
                req.token.assign(f.body.begin() + 11, f.body.begin() + static_cast<long>(11 + len));
            if (verify == Verify::Succeed && expected_ && (req.uid != expected_->uid || req.token != expected_->token))
                verify = Verify::Refuse;
            vertify_.push_back(req);
        } else if (f.msgId == ClientVertifyReqId && expected_) {
            verify = Verify::Refuse;
        }
    }
    cv_.notify_all();
    if (silent) return;
    if (f.msgId == ClientVertifyReqId) {
        if (verify == Verify::Succeed)
            write(c, encodeFrame(ClientVertifySucceedRetId,
                                 succeedRetBody(f.body.size() >= 9 ? getLe(f.body, 1, 8) : 0), false, false));
        else if (verify == Verify::Refuse) write(c, encodeFrame(ClientVertifyFailedRetId, {}, false, false));
    } else if (f.msgId == PingId && echo) {
        write(c, encodeFrame(PingId, f.body, false, false));
    }
}

void GatewayPeer::write(const std::shared_ptr<Connection>& c, Bytes bytes) {
    c->writes.push_back(std::move(bytes));
    if (c->writes.size() == 1) writeNext(c);
}

void GatewayPeer::writeNext(const std::shared_ptr<Connection>& c) {
    if (c->writes.empty()) return;
    asio::async_write(c->socket, asio::buffer(c->writes.front()), [this, c](const asio::error_code& ec, std::size_t) {
        if (ec) {
            c->writes.clear();
            return;
        }
        c->writes.pop_front();
        writeNext(c);
    });
}

void GatewayPeer::sendFrame(int msgId, const Bytes& body, bool compress, bool scramble) {
    sendBytes(encodeFrame(msgId, body, compress, scramble));
}

void GatewayPeer::sendBytes(const Bytes& bytes) { send(latest(), bytes); }

void GatewayPeer::sendFrameTo(int connection, int msgId, const Bytes& body, bool compress, bool scramble) {
    send(at(connection), encodeFrame(msgId, body, compress, scramble));
}

void GatewayPeer::sendBytesTo(int connection, const Bytes& bytes) { send(at(connection), bytes); }

void GatewayPeer::send(const std::shared_ptr<Connection>& c, const Bytes& bytes) {
    if (!c) return;
    {
        std::lock_guard lock(mu_);
        if (silent_) return;
    }
    asio::post(io_, [this, c, bytes] { write(c, bytes); });
}

void GatewayPeer::closeConnection() { close(latest()); }

void GatewayPeer::closeConnection(int connection) { close(at(connection)); }

void GatewayPeer::close(const std::shared_ptr<Connection>& c) {
    if (!c) return;
    asio::post(io_, [c] {
        asio::error_code ec;
        c->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
        c->socket.close(ec);
    });
}

void GatewayPeer::resetConnection() {
    auto c = latest();
    if (!c) return;
    asio::post(io_, [c] {
        asio::error_code ec;
        c->socket.set_option(asio::socket_base::linger(true, 0), ec);
        c->socket.close(ec);
    });
}

bool GatewayPeer::waitClientClosed(std::chrono::milliseconds timeout) {
    return waitFor(timeout, [&] { return !connections_.empty() && connections_.back()->clientClosed; });
}

void GatewayPeer::stopAccepting() {
    std::promise<void> done;
    asio::post(io_, [this, &done] {
        try {
            const asio::ip::tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), port_);
            portHold_.open(ep.protocol());
            portHold_.set_option(ReusePort(true));
            portHold_.bind(ep);
            acceptor_.close();
            done.set_value();
        } catch (...) {
            done.set_exception(std::current_exception());
        }
    });
    done.get_future().get();
}

}  // namespace testsupport
