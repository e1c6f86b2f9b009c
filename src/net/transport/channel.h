// Morvek::Channel::Channel: cuts the socket's byte stream into frames with a frame codec and
// hands each decoded frame to its listeners on the socket's I/O thread; finishes outgoing
// frames in a buffer of its own; reports every silent interval while connected.
//
// Thread-safety: the receive step runs on the socket's I/O threads under the channel's receive
// lock. Each connection gets a fresh reassembly state tagged with its connection, and a chunk of
// an earlier connection (a receive still running when the next one began) is dropped before it
// reaches the codec. Tick runs on the main thread; the
// silence counters are guarded by the detector's lock and a received frame marks itself for
// the next Tick. Send may run on the main thread or on the
// thread that completed the connect, but never on both at once (the network sees to that).
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "net/transport/handler_gate.h"
#include "net/transport/i_channel.h"
#include "net/transport/i_fragment.h"
#include "net/transport/i_socket.h"
#include "net/transport/i_tick.h"
#include "platform/runtime/event.h"

namespace Morvek {
class BelunFragment;
}

namespace Morvek::Channel {

// The reassembly state: received bytes not yet cut into frames, the next frame at the front.
class ReceiveState {
public:
    explicit ReceiveState(std::shared_ptr<API::Channel::IFragment> fragment);
    // Appends count bytes of data (none when count is 0), then yields the next decoded frame.
    // False when no complete frame is buffered, or with ex set when the stream is broken.
    bool Input(const std::uint8_t* data, int count, ByteSegment& result, std::exception_ptr& ex);
    void Clear();

    // The socket connection whose bytes this state reassembles.
    std::uint64_t connection = 0;

private:
    std::shared_ptr<API::Channel::IFragment> fragment_;
    BelunFragment* belun_;  // fragment_, when it is the gateway's codec: called without a virtual call
    int capacity_;
    std::vector<std::uint8_t> stream_;
    std::vector<std::uint8_t> receive_;
    // The buffered bytes are stream_[begin_, begin_ + length_): frames are cut from the front
    // without moving the rest, which moves to the start only when a chunk needs the room.
    int begin_ = 0;
    int length_ = 0;
    int packetLength_ = 0;
};

class SendState {
public:
    explicit SendState(std::shared_ptr<API::Channel::IFragment> fragment);
    // Copies the frame into `sent` and lets the codec finish it there.
    ByteSegment Input(const std::uint8_t* source, int length, int offset, int count, std::exception_ptr& ex);

private:
    std::shared_ptr<API::Channel::IFragment> fragment_;
    BelunFragment* belun_;  // as in ReceiveState
    int capacity_;
    std::vector<std::uint8_t> sent_;
};

// The silence detector; its mutex is the detector's lock, held by Tick while it raises. A
// received frame only marks itself: the next Tick zeroes the counters before it counts, so
// that the receive path takes no lock per frame.
class HeartBeatState {
public:
    explicit HeartBeatState(float intervalSeconds) : intervalSeconds_(intervalSeconds) {}
    void Tick(float realElapseSeconds);
    void Reset();
    // Any thread, no lock.
    void FrameReceived() {
        if (!frameSeen_.load(std::memory_order_relaxed)) frameSeen_.store(true, std::memory_order_release);
    }
    void SetInterval(float intervalSeconds);
    int MissCount() const { return frameSeen_.load(std::memory_order_acquire) ? 0 : missCount_; }
    std::recursive_mutex& SyncRoot() { return mu_; }
    engine::Event<int> OnMissHeartBeat;

private:
    std::recursive_mutex mu_;
    std::atomic<bool> frameSeen_{false};
    float realElapseSeconds_ = 0;
    float intervalSeconds_;
    int missCount_ = 0;
};

class Channel : public API::Channel::IChannel, public ITick {
public:
    Channel(std::shared_ptr<API::Socket::ISocket> socket, std::shared_ptr<API::Channel::IFragment> fragment,
            float interval);
    // Waits for a socket completion that is running one of the channel's handlers.
    ~Channel() override;
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    ConnectingEvent& OnConnecting() override { return onConnecting_; }
    ChannelEvent& OnConnected() override { return onConnected_; }
    ErrorEvent& OnClosed() override { return onClosed_; }
    BytesEvent& OnMessage() override { return onMessage_; }
    ErrorEvent& OnError() override { return onError_; }
    BytesEvent& OnBufferFull() override { return onBufferFull_; }
    ChannelEvent& OnBufferDrain() override { return onBufferDrain_; }
    MissEvent& OnMissHeartBeat() override { return onMissHeartBeat_; }
    ChannelEvent& OnReceived() override { return onReceived_; }

    std::string Name() const override { return socket_->Name(); }
    bool Connected() const override { return socket_->Connected(); }
    std::int64_t SentBytes() const override { return socket_->SentBytes(); }
    std::int64_t ReceiveBytes() const override { return socket_->ReceiveBytes(); }
    API::Socket::ISocket& Socket() { return *socket_; }

    bool Connect(ConnectCallback callback) override { return socket_->Connect(std::move(callback)); }
    bool Connect(const std::optional<engine::IPEndPoint>& ipEndPoint, ConnectCallback callback) override {
        return socket_->Connect(ipEndPoint, std::move(callback));
    }
    using IChannel::Send;
    API::Socket::SendResults Send(const std::uint8_t* source, int length, int offset, int count) override;
    API::Socket::SendResults Send(const engine::Bytes& source) override;
    API::Socket::SendResults Send(const engine::Bytes& source, int offset) override;
    API::Socket::CloseResults Disconnect(std::exception_ptr exception) override {
        return socket_->Disconnect(exception);
    }
    // Ticks the socket (its connect deadline), then the silence detector while connected.
    void Tick(float elapseSeconds, float realElapseSeconds) override;
    // Closes the socket in an orderly way, zeroes the silence counters and lets go of the
    // socket's events; the channel's own listeners stay.
    virtual void Dispose();

protected:
    virtual void TriggerError(std::exception_ptr exception);

private:
    void Receive(ByteSegment chunk, std::uint64_t connection);
    template <class Ev, class... A>
    void Raise(Ev& event, A&&... args);

    ConnectingEvent onConnecting_;
    ChannelEvent onConnected_;
    ErrorEvent onClosed_;
    BytesEvent onMessage_;
    ErrorEvent onError_;
    BytesEvent onBufferFull_;
    ChannelEvent onBufferDrain_;
    MissEvent onMissHeartBeat_;
    ChannelEvent onReceived_;

    std::shared_ptr<API::Socket::ISocket> socket_;
    ITick* socketTick_;  // the socket's own step, when it has one
    std::shared_ptr<API::Channel::IFragment> fragment_;
    std::recursive_mutex receiveLock_;
    std::mutex stateLock_;  // guards the pointer only
    std::shared_ptr<ReceiveState> receiveState_;
    SendState sendState_;
    HeartBeatState heartBeatState_;
    engine::Subscriptions subscriptions_;  // on the socket's events
    // Last: it closes first, so a socket completion never runs on a channel being destroyed.
    HandlerGate gate_;
};

}  // namespace Morvek::Channel
