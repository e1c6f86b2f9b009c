/*
 * Turns socket events into channel events and moves bytes both ways through the codec. An incoming
 * chunk goes from the socket's message event to Receive, which feeds the current ReceiveState and
 * raises one message per decoded frame; an outgoing frame is copied into SendState, finished by
 * the codec and passed to the socket. Received frames also mark the heartbeat state, which Tick
 * reads to count silent intervals. Frames handed out are views into reused buffers, so they hold
 * until the next frame is processed.
 */
#include "net/transport/channel.h"

#include <algorithm>
#include <cstring>

#include "net/transport/belun_fragment.h"

namespace Morvek::Channel {

using API::Socket::SendResults;

namespace {

template <class T>
std::shared_ptr<T> required(std::shared_ptr<T> p, const char* name) {
    if (!p) throw engine::ArgumentNullError(std::string("Param [") + name + "] cannot be null");
    return p;
}

// The first count bytes of array, a window known to fit: built without the constructor's checks.
ByteSegment prefix(std::span<std::uint8_t> array, int count) {
    ByteSegment segment;
    segment.Array = array;
    segment.Count = count;
    return segment;
}

}  // namespace

// Members initialize in declaration order, so the null check runs before fragment_ is used for the
// cast and the capacity. belun_ stays null for another codec, and a negative maximum size becomes
// 0.
ReceiveState::ReceiveState(std::shared_ptr<API::Channel::IFragment> fragment)
    : fragment_(required(std::move(fragment), "fragment")),
      belun_(dynamic_cast<BelunFragment*>(fragment_.get())),
      capacity_(std::max(fragment_->MaxPackageSize(), 0)) {
    Clear();
}

void ReceiveState::Clear() {
    begin_ = 0;
    length_ = 0;
    packetLength_ = 0;
}

// Yields at most one frame per call, so the caller repeats the call with no data until it returns
// false. Errors thrown here, such as a chunk too big for the buffer, come back in ex.
bool ReceiveState::Input(const std::uint8_t* data, int count, ByteSegment& result, std::exception_ptr& ex) {
    if (ex) ex = nullptr;
    try {
        // The buffers come with the first bytes: a state is made on every connect, and most of the
        // client's channels are made long before they connect, if they ever do.
        if (stream_.empty()) {
            stream_.resize(static_cast<std::size_t>(capacity_));
            receive_.resize(static_cast<std::size_t>(capacity_));
        }
        if (count > 0 && data) {
            const int capacity = capacity_;
            if (count > capacity - length_) throw engine::NotSupportedError("Memory stream is not expandable.");
            // The chunk fits in total but perhaps not behind the buffered bytes. With capacity
            // 100, begin_ 60 and length_ 30, a chunk of 20 finds 10 bytes free at the end, so the
            // 30 move to the front and the chunk lands at 30.
            if (count > capacity - begin_ - length_) {
                std::memmove(stream_.data(), stream_.data() + begin_, static_cast<std::size_t>(length_));
                begin_ = 0;
            }
            std::memcpy(stream_.data() + begin_ + length_, data, static_cast<std::size_t>(count));
            length_ += count;
        }
        for (;;) {
            if (length_ == 0) return false;
            // The codec sees the next frame at offset 0 of the array it is given.
            const std::span<std::uint8_t> front(stream_.data() + begin_,
                                                stream_.size() - static_cast<std::size_t>(begin_));
            // The codec may rewrite the header in place: the gateway's turns a length of 50 into
            // 48 and returns 54. A second pass would take 2 off again, so a positive packetLength_
            // records that this header is done, even across calls.
            if (packetLength_ <= 0) {
                const ByteSegment buffered = prefix(front, length_);
                packetLength_ = std::max(belun_ ? belun_->Input(buffered, ex) : fragment_->Input(buffered, ex), 0);
                if (ex) {
                    // The gateway's codec returns a length even when it sets ex, so that length
                    // must not be kept.
                    packetLength_ = 0;
                    return false;
                }
                if (packetLength_ == 0) return false;
            }
            if (length_ < packetLength_) return false;

            const int frameLength = packetLength_;
            // Decoding can expand a body in place, which in stream_ would overwrite the frames
            // behind it. The copy fits, since frameLength is at most length_, which is at most the
            // capacity.
            std::memcpy(receive_.data(), front.data(), static_cast<std::size_t>(frameLength));
            length_ -= frameLength;
            begin_ = length_ > 0 ? begin_ + frameLength : 0;
            packetLength_ = 0;

            // Kept apart from ex: a decode error costs one frame, while ex makes the channel
            // disconnect.
            std::exception_ptr decodeError;
            ByteSegment frame;
            try {
                const ByteSegment whole = prefix(std::span(receive_), frameLength);
                frame = belun_ ? belun_->Receive(whole, decodeError) : fragment_->Receive(whole, decodeError);
            } catch (...) {
                decodeError = std::current_exception();
            }
            if (!decodeError) {
                result = frame;
                return true;
            }
            // A frame that does not decode is dropped; the stream stays framed.
        }
    } catch (...) {
        ex = std::current_exception();
        return false;
    }
}

// Needs a non-null fragment; Channel has already checked it, as fragment_ is initialized before
// sendState_.
SendState::SendState(std::shared_ptr<API::Channel::IFragment> fragment)
    : fragment_(std::move(fragment)),
      belun_(dynamic_cast<BelunFragment*>(fragment_.get())),
      capacity_(std::max(fragment_->MaxPackageSize(), 0)) {}

// Bad bounds and oversized frames are thrown to the caller of Send, while the codec reports its
// own failures through ex.
ByteSegment SendState::Input(const std::uint8_t* source, int length, int offset, int count, std::exception_ptr& ex) {
    if (offset < 0 || count < 0 || offset > length || count > length - offset)
        throw engine::ArgumentError("Offset and count were out of bounds for the array");
    if (count > capacity_) throw engine::ArgumentError("Destination array was not long enough");
    if (sent_.empty()) sent_.resize(static_cast<std::size_t>(capacity_));  // made on the first send
    if (count > 0) std::memcpy(sent_.data(), source + offset, static_cast<std::size_t>(count));
    if (ex) ex = nullptr;
    // The window covers count bytes but the array is all of sent_, which leaves the codec room to
    // work behind the frame.
    const ByteSegment frame = prefix(std::span(sent_), count);
    return belun_ ? belun_->Send(frame, ex) : fragment_->Send(frame, ex);
}

// The caller holds SyncRoot. With an interval of 30 and ticks of 10 seconds, the third silent tick
// raises miss 1 and the sixth miss 2. Time beyond the interval is not carried over, and an
// interval of 0 or less turns counting off.
void HeartBeatState::Tick(float realElapseSeconds) {
    if (frameSeen_.exchange(false, std::memory_order_acq_rel)) {
        realElapseSeconds_ = 0;
        missCount_ = 0;
    }
    if (intervalSeconds_ <= 0) return;
    realElapseSeconds_ += std::max(realElapseSeconds, 0.0f);
    if (realElapseSeconds_ < intervalSeconds_) return;
    realElapseSeconds_ = 0;
    ++missCount_;
    // Raised last, so that a listener calling Reset on this thread does not have its zeroes
    // overwritten.
    OnMissHeartBeat(missCount_);
}

void HeartBeatState::Reset() {
    frameSeen_.store(false, std::memory_order_relaxed);
    realElapseSeconds_ = 0;
    missCount_ = 0;
}

void HeartBeatState::SetInterval(float intervalSeconds) { intervalSeconds_ = intervalSeconds; }

Channel::Channel(std::shared_ptr<API::Socket::ISocket> socket, std::shared_ptr<API::Channel::IFragment> fragment,
                 float interval)
    : socket_(required(std::move(socket), "socket")),
      socketTick_(dynamic_cast<ITick*>(socket_.get())),
      fragment_(required(std::move(fragment), "fragment")),
      receiveState_(std::make_shared<ReceiveState>(fragment_)),
      sendState_(fragment_),
      heartBeatState_(interval) {
    heartBeatState_.OnMissHeartBeat.add([this](int count) { Raise(onMissHeartBeat_, count); });

    using API::Socket::ISocket;
    // Handlers capture this, so each goes through the gate, which turns it away once the
    // destructor has begun closing.
    auto subscribe = [this](auto& event, auto handler) { subscriptions_.add(event, gate_.wrap(std::move(handler))); };
    subscribe(socket_->OnConnecting(), [this](ISocket& socket, const engine::IPEndPoint& ep) {
        // A fresh state: a receive of the closed connection may still be running on its own.
        auto fresh = std::make_shared<ReceiveState>(fragment_);
        fresh->connection = socket.ConnectionId();
        {
            std::lock_guard lock(stateLock_);
            // The swap leaves the old state in fresh, which is released after the lock, so buffers
            // are not freed while stateLock_ is held.
            receiveState_.swap(fresh);
        }
        Raise(onConnecting_, ep);
    });
    subscribe(socket_->OnConnected(), [this](ISocket&) { Raise(onConnected_); });
    subscribe(socket_->OnClosed(), [this](ISocket&, std::exception_ptr ex) { Raise(onClosed_, ex); });
    subscribe(socket_->OnMessage(),
              [this](ISocket&, ByteSegment chunk, std::uint64_t connection) { Receive(chunk, connection); });
    subscribe(socket_->OnError(), [this](ISocket&, std::exception_ptr ex) { TriggerError(ex); });
    subscribe(socket_->OnBufferFull(), [this](ISocket&, ByteSegment data) { Raise(onBufferFull_, data); });
    subscribe(socket_->OnBufferDrain(), [this](ISocket&) { Raise(onBufferDrain_); });
    subscribe(socket_->OnReceived(), [this](ISocket&) {
        if (!onReceived_.empty()) Raise(onReceived_);
    });
}

Channel::~Channel() {
    // Waits for handlers running on other threads while the members they use still exist.
    gate_.close();
    subscriptions_.clear();
}

// A listener's exception becomes an error event instead of unwinding into the socket's thread.
template <class Ev, class... A>
void Channel::Raise(Ev& event, A&&... args) {
    try {
        event(*this, std::forward<A>(args)...);
    } catch (...) {
        TriggerError(std::current_exception());
    }
}

void Channel::TriggerError(std::exception_ptr exception) {
    if (onError_.empty()) return;
    try {
        // An error listener that throws is ignored; reporting its error here would call it again.
        onError_(*this, exception);
    } catch (...) {}
}

void Channel::Receive(ByteSegment chunk, std::uint64_t connection) {
    // Held while listeners run too, so chunks are handled one after another; being recursive, it
    // lets the same thread come back in.
    std::lock_guard receiving(receiveLock_);
    std::shared_ptr<ReceiveState> state;
    {
        std::lock_guard lock(stateLock_);
        // The local pointer keeps this state alive if a new connection swaps in another meanwhile.
        state = receiveState_;
    }
    if (state->connection != connection) return;  // a late chunk of a closed connection
    ByteSegment frame;
    std::exception_ptr ex;
    const std::uint8_t* data = chunk.data();
    int count = chunk.Count;
    BytesEvent::Raiser raise(onMessage_);
    while (state->Input(data, count, frame, ex)) {
        // The chunk is appended once; later passes just drain. A chunk of two and a half frames
        // gives two messages and leaves the half buffered.
        data = nullptr;
        count = 0;
        heartBeatState_.FrameReceived();
        try {
            raise(*this, frame);
        } catch (...) {
            TriggerError(std::current_exception());
        }
    }
    // Frames decoded ahead of the broken point have already been delivered by now.
    if (ex) Disconnect(ex);
}

SendResults Channel::Send(const std::uint8_t* source, int length, int offset, int count) {
    if (!socket_->Connected()) return SendResults::Faild;
    if (source == nullptr || length <= 0) return SendResults::Success;
    std::exception_ptr ex;
    ByteSegment frame = sendState_.Input(source, length, offset, count, ex);
    // A codec failure drops this frame and leaves the connection open.
    if (ex) return SendResults::Ignore;
    if (frame.Count == 0) return SendResults::Success;
    return socket_->Send(frame.Array.data(), frame.ArrayLength(), frame.Offset, frame.Count);
}

SendResults Channel::Send(const engine::Bytes& source) {
    if (!socket_->Connected()) return SendResults::Faild;
    return Send(source.data(), static_cast<int>(source.size()), 0, static_cast<int>(source.size()));
}

SendResults Channel::Send(const engine::Bytes& source, int offset) {
    if (!socket_->Connected()) return SendResults::Faild;
    const int n = static_cast<int>(source.size());
    if (n == 0) return SendResults::Success;
    // A bad offset is caught by SendState's bounds check: 12 into 10 bytes gives a count of -2 and
    // throws.
    return Send(source.data(), n, offset, n - offset);
}

void Channel::Tick(float elapseSeconds, float realElapseSeconds) {
    if (socketTick_) socketTick_->Tick(elapseSeconds, realElapseSeconds);
    // Asked after the socket's own tick, so a connection closed during that tick is not counted as
    // silent.
    if (!socket_->Connected()) return;
    std::lock_guard lock(heartBeatState_.SyncRoot());
    heartBeatState_.Tick(realElapseSeconds);
}

void Channel::Dispose() {
    // Comes before the subscriptions are cleared, so a close event raised during this call still
    // reaches the channel's listeners.
    socket_->Disconnect(nullptr);
    {
        std::lock_guard lock(heartBeatState_.SyncRoot());
        heartBeatState_.Reset();
    }
    subscriptions_.clear();
}

}  // namespace Morvek::Channel
