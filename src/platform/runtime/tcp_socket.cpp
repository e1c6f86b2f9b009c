// The TCP stream socket over asio. asio socket objects are not safe for concurrent use, so
// every call on the asio object is serialised by one mutex; completions run without it.
// Sends and receives are started on the I/O thread: one started elsewhere would write at once
// and post its completion there, so that both threads took the socket's reactor lock and the
// I/O thread was woken for every first chunk of a burst.
#include <atomic>
#include <mutex>

#include <asio/connect.hpp>
#include <asio/dispatch.hpp>
#include <asio/ip/tcp.hpp>

#include "platform/runtime/io_threads.h"
#include "platform/runtime/stream_socket.h"

namespace engine {
namespace {

// The kernel holds a piece sent with it until the next send without it, so that the pieces of
// a burst share a packet. A piece the kernel would hold for good is never sent with it: the one
// after it follows in the same loop, or the socket's buffer is full and sending anyway.
#ifdef MSG_MORE
constexpr int kMore = MSG_MORE;
#else
constexpr int kMore = 0;
#endif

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
    // A write the kernel takes at once completes in the loop, so that the chunks of a burst
    // leave back to back instead of one round through the I/O queue each.
    void asyncSendFilled(Fill fill, TransferHandler done) override {
        auto stream = std::make_shared<SendStream>(SendStream{std::move(fill), std::move(done)});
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
        Fill fill;
        TransferHandler done;
    };

    // On the I/O thread; fill and done run without the lock.
    void pump(const std::shared_ptr<SendStream>& stream) {
        for (;;) {
            const std::uint8_t* data = nullptr;
            bool more = false;
            const std::size_t count = stream->fill(data, more);
            if (count == 0) return;
            asio::error_code ec;
            std::size_t n = 0;
            {
                std::lock_guard lock(mu_);
                if (!socket_.non_blocking()) socket_.non_blocking(true, ec);
                if (!ec) n = socket_.send(asio::buffer(data, count), more ? kMore : 0, ec);
                if (ec == asio::error::would_block || ec == asio::error::try_again) {
                    socket_.async_write_some(asio::buffer(data, count), [self = shared_from_this(), stream](
                                                                            const asio::error_code& e, std::size_t k) {
                        stream->done(e ? toError(e) : nullptr, k);
                        if (!e) self->pump(stream);
                    });
                    return;
                }
            }
            stream->done(ec ? toError(ec) : nullptr, n);
            if (ec) return;
        }
    }

    std::mutex mu_;
    asio::ip::tcp::socket socket_;
    std::atomic<bool> connected_{false};
    bool noDelay_ = false;
};

}  // namespace

std::shared_ptr<StreamSocket> makeTcpSocket() { return std::make_shared<TcpSocket>(IoThreads::shared().context()); }

}  // namespace engine
