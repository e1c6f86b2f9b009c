// The TCP stream socket over asio. asio socket objects are not safe for concurrent use, so
// every call on the asio object is serialised by one mutex; completions run without it.
// Sends and receives are started on the I/O thread: one started elsewhere would write at once
// and post its completion there, so that both threads took the socket's reactor lock and the
// I/O thread was woken for every first chunk of a burst.
#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <vector>

#include <asio/connect.hpp>
#include <asio/dispatch.hpp>
#include <asio/ip/tcp.hpp>

#include "platform/runtime/io_threads.h"
#include "platform/runtime/stream_socket.h"

namespace engine {
namespace {

// The kernel holds a piece sent with it until the next send without it, so that the pieces of
// a burst share a packet. A piece the kernel would hold for good is never sent with it: the one
// after it follows in the same loop, the socket's buffer is full and sending anyway, or the
// burst ends with a push.
#ifdef MSG_MORE
constexpr int kMore = MSG_MORE;
#else
constexpr int kMore = 0;
#endif
// The most a burst holds back before it writes.
constexpr std::size_t kHoldLimit = 16 * 1024;

std::exception_ptr toError(const asio::error_code& ec) {
    return std::make_exception_ptr(SocketError(ec.value(), ec.message()));
}

class TcpSocket final : public StreamSocket, public std::enable_shared_from_this<TcpSocket> {
public:
    explicit TcpSocket(asio::io_context& io) : socket_(io) {}

    void asyncConnect(const IPEndPoint& endPoint, ConnectHandler done) override {
        asio::error_code ec;
        auto address = asio::ip::make_address(endPoint.Address, ec);
        if (ec) throw ArgumentError("Invalid address [" + endPoint.Address + "]");
        asio::ip::tcp::endpoint target(address, endPoint.Port);
        std::lock_guard lock(mu_);
        if (!socket_.is_open()) {
            socket_.open(target.protocol(), ec);
            if (ec) throw SocketError(ec.value(), ec.message());
            if (noDelay_) socket_.set_option(asio::ip::tcp::no_delay(true), ec);
        }
        socket_.async_connect(target, [self = shared_from_this(), done = std::move(done)](const asio::error_code& e) {
            if (!e) self->connected_.store(true);
            done(e ? toError(e) : nullptr);
        });
    }

    void asyncSend(const std::uint8_t* data, std::size_t count, TransferHandler done) override {
        asio::dispatch(socket_.get_executor(), [self = shared_from_this(), data, count,
                                                done = std::move(done)]() mutable {
            std::lock_guard lock(self->mu_);
            self->socket_.async_write_some(asio::buffer(data, count),
                                           [self, done = std::move(done)](const asio::error_code& e, std::size_t n) {
                                               done(e ? toError(e) : nullptr, n);
                                           });
        });
    }

    // Filled on the I/O thread: a burst of small sends started elsewhere leaves in one write.
    // A write the kernel takes at once completes in the loop. Pieces with more behind them are
    // copied aside and reported at once: they leave with the first piece that has nothing behind
    // it, in one system call instead of one each.
    void asyncSendFilled(Fill fill, TransferHandler done) override {
        auto stream = std::make_shared<SendStream>(std::move(fill), std::move(done));
        asio::dispatch(socket_.get_executor(), [self = shared_from_this(), stream] { self->pump(stream); });
    }

    void asyncReceive(std::uint8_t* buffer, std::size_t count, TransferHandler done) override {
        asio::dispatch(
            socket_.get_executor(), [self = shared_from_this(), buffer, count, done = std::move(done)]() mutable {
                std::lock_guard lock(self->mu_);
                self->socket_.async_read_some(asio::buffer(buffer, count),
                                              [self, done = std::move(done)](const asio::error_code& e, std::size_t n) {
                                                  if (e == asio::error::eof) return done(nullptr, 0);
                                                  done(e ? toError(e) : nullptr, n);
                                              });
            });
    }

    bool connected() const override { return connected_.load(); }

    void shutdownBoth() override {
        std::lock_guard lock(mu_);
        asio::error_code ec;
        socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
        if (ec) throw SocketError(ec.value(), ec.message());
    }

    void close() override {
        std::lock_guard lock(mu_);
        connected_.store(false);
        asio::error_code ec;
        socket_.close(ec);
        if (ec) throw SocketError(ec.value(), ec.message());
    }

    void setNoDelay(bool on) override {
        std::lock_guard lock(mu_);
        noDelay_ = on;
        if (socket_.is_open()) {
            asio::error_code ec;
            socket_.set_option(asio::ip::tcp::no_delay(on), ec);
        }
    }

private:
    struct SendStream {
        SendStream(Fill f, TransferHandler d) : fill(std::move(f)), done(std::move(d)) {}
        Fill fill;
        TransferHandler done;
        // Bytes already reported as sent that wait for the rest of the burst.
        std::vector<std::uint8_t> held;
        // The last write was sent with the flag: the kernel may hold it.
        bool corked = false;
    };

    // On the I/O thread; fill and done run without the lock. With no-delay on, the last piece
    // of what is queued is corked as well and the fill asked once more: frames queued during
    // that write join it, and a fill of nothing pushes what the kernel holds.
    void pump(const std::shared_ptr<SendStream>& stream) {
        auto& held = stream->held;
        for (;;) {
            const std::uint8_t* data = nullptr;
            bool more = false;
            const std::size_t count = stream->fill(data, more);
            if (count == 0) {
                // Only a connection that has gone ends a burst with bytes held.
                held.clear();
                if (stream->corked) push();
                return;
            }
            if (more && held.size() + count <= kHoldLimit) {
                held.insert(held.end(), data, data + count);
                stream->done(nullptr, count);
                continue;
            }
            const std::array<asio::const_buffer, 2> buffers{asio::buffer(held), asio::buffer(data, count)};
            asio::error_code ec;
            std::size_t n = 0;
            {
                std::lock_guard lock(mu_);
                const bool cork = more || (kMore != 0 && noDelay_);
                if (!socket_.non_blocking()) socket_.non_blocking(true, ec);
                if (!ec) n = socket_.send(buffers, cork ? kMore : 0, ec);
                stream->corked = cork && !ec;
                if (ec == asio::error::would_block || ec == asio::error::try_again) {
                    // Written without the flag: what the kernel held leaves with it.
                    socket_.async_write_some(
                        buffers, [self = shared_from_this(), stream](const asio::error_code& e, std::size_t k) {
                            if (e) return stream->done(toError(e), 0);
                            stream->done(nullptr, self->takeHeld(*stream, k));
                            self->pump(stream);
                        });
                    return;
                }
            }
            if (ec) return stream->done(toError(ec), 0);
            stream->done(nullptr, takeHeld(*stream, n));
        }
    }

    // Setting no-delay again flushes what the kernel holds back.
    void push() {
        std::lock_guard lock(mu_);
        asio::error_code ec;
        if (socket_.is_open()) socket_.set_option(asio::ip::tcp::no_delay(true), ec);
    }

    // Of n bytes written, those of the held part leave it; the rest were of the piece at hand.
    static std::size_t takeHeld(SendStream& stream, std::size_t n) {
        const std::size_t fromHeld = std::min(n, stream.held.size());
        stream.held.erase(stream.held.begin(), stream.held.begin() + static_cast<std::ptrdiff_t>(fromHeld));
        return n - fromHeld;
    }

    std::mutex mu_;
    asio::ip::tcp::socket socket_;
    std::atomic<bool> connected_{false};
    bool noDelay_ = false;
};

}  // namespace

std::shared_ptr<StreamSocket> makeTcpSocket() { return std::make_shared<TcpSocket>(IoThreads::shared().context()); }

}  // namespace engine
