// engine::StreamSocket: the platform's asynchronous stream socket as the socket connector uses
// it. Completions run on I/O threads, never inside the call that starts the operation for the
// TCP socket (a test double may complete inline). At most one send and one receive may be in
// flight; every operation may be called from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include "platform/runtime/errors.h"
#include "platform/runtime/ip_end_point.h"

namespace engine {

// A failure reported by the operating system's socket layer.
class SocketError : public IOError {
public:
    SocketError(int code, const std::string& message) : IOError(message), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

class StreamSocket {
public:
    using ConnectHandler = std::function<void(std::exception_ptr error)>;
    // bytes: how many were sent or received; a receive of 0 bytes without error means the
    // peer closed the connection.
    using TransferHandler = std::function<void(std::exception_ptr error, std::size_t bytes)>;

    virtual ~StreamSocket() = default;

    virtual void asyncConnect(const IPEndPoint& endPoint, ConnectHandler done) = 0;
    // May send fewer bytes than asked. The bytes must stay valid until the completion.
    virtual void asyncSend(const std::uint8_t* data, std::size_t count, TransferHandler done) = 0;
    virtual void asyncReceive(std::uint8_t* buffer, std::size_t count, TransferHandler done) = 0;
    // A stream of sends started on the I/O thread: fill names the next bytes (valid until their
    // completion) and returns their count; done reports each send, and fill is asked again after
    // a send without error, until it returns 0. What was queued between the call and the start
    // goes in the first write. fill sets more when further bytes are ready to follow at once:
    // the platform may then hold these back briefly to put both in one packet. fill and done
    // must not throw; 0 from the first fill starts nothing. Only starting the first send may
    // throw: a later one that fails to start is reported to done as that send's error.
    using Fill = std::function<std::size_t(const std::uint8_t*& data, bool& more)>;
    virtual void asyncSendFilled(Fill fill, TransferHandler done) {
        const std::uint8_t* data = nullptr;
        bool more = false;
        const std::size_t count = fill(data, more);
        if (count == 0) return;
        asyncSend(data, count,
                  [this, fill = std::move(fill), done = std::move(done)](std::exception_ptr e, std::size_t n) mutable {
                      done(e, n);
                      if (e) return;
                      try {
                          asyncSendFilled(fill, done);
                      } catch (...) {
                          done(std::current_exception(), 0);
                      }
                  });
    }
    virtual bool connected() const = 0;
    virtual void shutdownBoth() = 0;
    // Pending operations complete with an error.
    virtual void close() = 0;
    virtual void setNoDelay(bool on) = 0;
};

// Makes a new TCP socket on the shared I/O threads (IoThreads::shared()).
std::shared_ptr<StreamSocket> makeTcpSocket();

}  // namespace engine
