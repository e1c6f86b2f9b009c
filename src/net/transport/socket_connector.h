// Morvek::Socket::SocketConnector: one asynchronous stream socket with an explicit state
// machine, a connect deadline on its own clock (advanced by Tick), a 65,536-byte send queue
// that takes a message whole or not at all and is drained by one send in flight, and a receive
// loop that hands each chunk to the listeners on the I/O thread.
//
// Thread-safety: every public operation may be called from any thread. The lock guards the
// status changes, the queue and the send state; it is never held while an event, a connect
// callback or a platform operation runs. The status and the live socket are also kept in atomics
// so that a frame sent or a chunk received reads them without taking the lock. The connector must be owned by a
// std::shared_ptr: completions hold it weakly, so dropping the last owner closes the socket and ends the loop.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "net/stream/ring_buffer_stream.h"
#include "net/transport/brief_mutex.h"
#include "net/transport/i_socket.h"
#include "net/transport/i_tick.h"
#include "platform/runtime/stream_socket.h"

namespace Morvek::Socket {

enum class ProtocolType : std::int32_t { Tcp = 6 };

class SocketConnector : public API::Socket::ISocket,
                        public ITick,
                        public std::enable_shared_from_this<SocketConnector> {
public:
    static constexpr int ChunkSize = 1024;
    static constexpr int QueueSize = 65536;
    // A receive takes what the kernel has, up to this, and hands it on in chunks of ChunkSize.
    static constexpr int ReadSize = 65536;

    SocketConnector(std::string name, ProtocolType protocolType);
    SocketConnector(std::string name, std::optional<engine::IPEndPoint> ipEndPoint, ProtocolType protocolType);
    ~SocketConnector() override;

    std::string Name() const override { return name_; }
    ConnectingEvent& OnConnecting() override { return onConnecting_; }
    SocketEvent& OnConnected() override { return onConnected_; }
    ErrorEvent& OnClosed() override { return onClosed_; }
    MessageEvent& OnMessage() override { return onMessage_; }
    ErrorEvent& OnError() override { return onError_; }
    BytesEvent& OnBufferFull() override { return onBufferFull_; }
    SocketEvent& OnBufferDrain() override { return onBufferDrain_; }
    SocketEvent& OnReceived() override { return onReceived_; }

    bool Connected() const override { return Status() == API::Socket::SocketStatus::Establish; }
    std::int64_t SentBytes() const override { return sentBytes_.load(); }
    std::int64_t ReceiveBytes() const override { return receiveBytes_.load(); }
    API::Socket::SocketStatus Status() const override;
    std::uint64_t ConnectionId() const override;
    std::optional<engine::IPEndPoint> LastIpEndPort() const;
    ProtocolType Protocol() const { return protocolType_; }

    // Seconds an attempt may take, on the connector's clock.
    virtual float ConnectTimeout() const { return connectTimeoutSeconds_.load(); }
    void SetConnectTimeout(float seconds) { connectTimeoutSeconds_.store(seconds); }
    // Seconds an orderly close may wait for the queued bytes to leave; then the socket is aborted
    // (a peer that never reads would keep it pending for good).
    float CloseTimeout() const { return closeTimeoutSeconds_.load(); }
    void SetCloseTimeout(float seconds) { closeTimeoutSeconds_.store(seconds); }

    bool Connect(ConnectCallback callback) override;
    bool Connect(const std::optional<engine::IPEndPoint>& ipEndPoint, ConnectCallback callback) override;
    using ISocket::Send;
    API::Socket::SendResults Send(const std::uint8_t* array, int length, int offset, int count) override;
    API::Socket::CloseResults Disconnect(std::exception_ptr exception) override;
    virtual void Dispose();

    // Advances the clock by the real seconds and enforces the connect deadline.
    void Tick(float elapseSeconds, float realElapseSeconds) override;

protected:
    virtual ProtocolType GetDefaultProtocolType() const { return ProtocolType::Tcp; }
    // A new platform socket for one attempt.
    virtual std::shared_ptr<engine::StreamSocket> MakeSocket(const engine::IPEndPoint& endPoint);

    virtual void TriggerOnConnecting(const engine::IPEndPoint& endPoint);
    virtual void TriggerOnConnected();
    virtual void TriggerOnClosed(std::exception_ptr exception);
    virtual void TriggerOnMessage(ByteSegment chunk, std::uint64_t connection);
    virtual void TriggerOnBufferFull(ByteSegment data);
    virtual void TriggerOnBufferDrain();
    virtual void TriggerError(std::exception_ptr exception);

private:
    using Buffer = std::array<std::uint8_t, ChunkSize>;
    using SocketPtr = std::shared_ptr<engine::StreamSocket>;
    struct ConnectStates {
        SocketPtr Socket;
        ConnectCallback Callback;
    };
    struct ReceiveStates {
        SocketPtr Socket;
        std::uint64_t Connection = 0;
        std::array<std::uint8_t, ReadSize> Receive{};
    };
    struct SentStates {
        SocketPtr Socket;
        Buffer Sent{};
        int BufferSize = 0;
        int SentSize = 0;
    };

    void EndConnect(const std::shared_ptr<ConnectStates>& record, std::exception_ptr error);
    void StartReceive(const std::shared_ptr<ReceiveStates>& record, bool first);
    void EndReceive(const std::shared_ptr<ReceiveStates>& record, std::exception_ptr error, std::size_t n);
    // Called with the lock held; releases it before the platform send starts.
    API::Socket::SendResults StartSend(std::unique_lock<BriefMutex>& lock);
    // On the I/O thread before each send of a burst: the rest of the chunk, or the next chunk
    // from the queue; 0 ends the burst (the queue drained, or the connection is gone). more:
    // the queue holds bytes after these.
    std::size_t FillSend(const std::shared_ptr<SentStates>& record, const std::uint8_t*& data, bool& more);
    void EndSend(const std::shared_ptr<SentStates>& record, std::exception_ptr error, std::size_t n);
    API::Socket::CloseResults Close(std::exception_ptr exception, const SocketPtr& socket);
    // Close from an I/O completion: an error of the platform close goes to OnError.
    void CloseQuietly(std::exception_ptr exception, const SocketPtr& socket);
    void CallConnectCallback(const ConnectCallback& callback, ConnectResults result, std::exception_ptr error);
    // Lock held.
    void ClearState();
    template <class Ev, class... A>
    void Raise(Ev& event, A&&... args);

    ConnectingEvent onConnecting_;
    SocketEvent onConnected_;
    ErrorEvent onClosed_;
    MessageEvent onMessage_;
    ErrorEvent onError_;
    BytesEvent onBufferFull_;
    SocketEvent onBufferDrain_;
    SocketEvent onReceived_;

    const std::string name_;
    const ProtocolType protocolType_;
    std::atomic<float> connectTimeoutSeconds_{30.0f};
    std::atomic<float> closeTimeoutSeconds_{10.0f};

    // Never held while anything outside the connector runs, so never taken twice.
    mutable BriefMutex syncRoot_;
    SocketPtr socket_;
    std::optional<engine::IPEndPoint> lastIpEndPort_;
    std::atomic<API::Socket::SocketStatus> status_{API::Socket::SocketStatus::Initial};
    // socket_.get(), for the receive loop's check that its connection is still the live one.
    std::atomic<const engine::StreamSocket*> liveSocket_{nullptr};
    std::uint64_t connection_ = 0;
    RingBufferStream pendingSentBuffer_;
    bool sending_ = false;
    bool closing_ = false;
    // Clocks summed over the connector's life stay exact in double.
    double timestamp_ = 0;
    double connectTimeout_ = 0;
    double closeDeadline_ = 0;
    // One of each per connection (made by Connect), so that a late completion of an earlier one
    // cannot touch them.
    std::shared_ptr<ReceiveStates> receiveDataStates_;
    std::shared_ptr<SentStates> sentDataStates_;
    std::atomic<std::int64_t> sentBytes_{0};
    std::atomic<std::int64_t> receiveBytes_{0};
};

// TCP with the no-delay option on; the platform socket comes from engine::makeTcpSocket.
class TcpConnector : public SocketConnector {
public:
    explicit TcpConnector(std::string name) : SocketConnector(std::move(name), ProtocolType::Tcp) {}
    TcpConnector(std::string name, std::optional<engine::IPEndPoint> ipEndPoint)
        : SocketConnector(std::move(name), std::move(ipEndPoint), ProtocolType::Tcp) {}

protected:
    std::shared_ptr<engine::StreamSocket> MakeSocket(const engine::IPEndPoint& endPoint) override;
};

}  // namespace Morvek::Socket
