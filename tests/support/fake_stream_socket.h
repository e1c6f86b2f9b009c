// testsupport::FakeStreamSocket: a scriptable engine::StreamSocket. Operations wait until the
// test completes them (on the test's thread), or complete inside the starting call when asked
// to; each operation can be made to throw when it starts.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/runtime/stream_socket.h"

namespace testsupport {

class FakeStreamSocket : public engine::StreamSocket {
public:
    using Bytes = std::vector<std::uint8_t>;

    // Script.
    bool inlineConnect = false;           // complete the connect inside asyncConnect (successfully)
    bool inlineSend = false;              // complete each send inside asyncSend
    std::size_t maxSendChunk = SIZE_MAX;  // a send reports at most this many bytes
    std::exception_ptr throwOnConnect, throwOnSend, throwOnReceive, throwOnShutdown, throwOnClose;
    std::function<void()> onClose;  // runs inside close(), before it returns

    void asyncConnect(const engine::IPEndPoint& endPoint, ConnectHandler done) override;
    void asyncSend(const std::uint8_t* data, std::size_t count, TransferHandler done) override;
    void asyncReceive(std::uint8_t* buffer, std::size_t count, TransferHandler done) override;
    bool connected() const override;
    void shutdownBoth() override;
    void close() override;
    void setNoDelay(bool on) override;

    // Drive. Each returns false when no such operation is pending.
    bool completeConnect(std::exception_ptr error = nullptr);
    bool completeSend(std::size_t n = SIZE_MAX);
    bool failSend(std::exception_ptr error);
    // Completes the pending receive with the chunk (cut to the receive's size).
    bool deliver(const Bytes& chunk);
    bool peerClose();
    bool failReceive(std::exception_ptr error);
    // Completes sends until none is pending (at most `limit` rounds).
    int drainSends(int limit = 100000);
    // Drops every pending operation without completing it (a handler may own the socket).
    void dropPending();

    // Observation.
    Bytes sent() const;
    bool hasPendingConnect() const;
    bool hasPendingSend() const;
    bool hasPendingReceive() const;
    std::size_t pendingSendSize() const;
    bool isClosed() const;
    int shutdowns() const;
    bool noDelay() const;
    engine::IPEndPoint endPoint() const;

private:
    mutable std::mutex mu_;
    ConnectHandler connect_;
    TransferHandler send_, receive_;
    const std::uint8_t* sendData_ = nullptr;
    std::size_t sendCount_ = 0;
    std::uint8_t* receiveBuffer_ = nullptr;
    std::size_t receiveCount_ = 0;
    Bytes sent_;
    bool connected_ = false, closed_ = false, noDelay_ = false;
    int shutdowns_ = 0;
    engine::IPEndPoint endPoint_;
};

}  // namespace testsupport
