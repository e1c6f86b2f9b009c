/*
 * Runs one stream connection at a time through connecting, receiving, queued sending and closing.
 * Connect makes a socket and new state records; EndConnect turns the attempt into the connection
 * and starts a loop in which StartReceive and EndReceive call for each other. Send queues bytes
 * and starts a burst when none is running; FillSend feeds that burst from the queue and EndSend
 * counts what has left. Failures, timeouts and requested closes meet in Close, which lets one
 * caller through under the lock. Completions carry the record they started with, so a late one is
 * recognised by comparing sockets.
 */
#include "net/transport/socket_connector.h"

#include <algorithm>

#include "platform/runtime/errors.h"

namespace Morvek::Socket {

using API::Socket::CloseResults;
using API::Socket::SendResults;
using API::Socket::SocketStatus;

// Leaves the end point unset, so Connect(callback) throws until the other overload has been given
// one.
SocketConnector::SocketConnector(std::string name, ProtocolType protocolType)
    : SocketConnector(std::move(name), std::nullopt, protocolType) {}

SocketConnector::SocketConnector(std::string name, std::optional<engine::IPEndPoint> ipEndPoint,
                                 ProtocolType protocolType)
    : name_(std::move(name)),
      protocolType_(protocolType),
      lastIpEndPort_(std::move(ipEndPoint)),
      pendingSentBuffer_(QueueSize, false) {
    if (name_.empty()) throw engine::ArgumentNullError("Param [name] cannot be null or empty");
    std::lock_guard lock(syncRoot_);
    ClearState();
}

SocketConnector::~SocketConnector() {
    // Completions hold the connector weakly; closing ends whatever is still in flight.
    if (socket_) {
        // An exception leaving a destructor would end the program, so a failing close is
        // swallowed. No OnClosed is raised on this path.
        try {
            socket_->close();
        } catch (...) {}
    }
}

SocketStatus SocketConnector::Status() const { return status_.load(); }

std::uint64_t SocketConnector::ConnectionId() const {
    std::lock_guard lock(syncRoot_);
    return connection_;
}

std::optional<engine::IPEndPoint> SocketConnector::LastIpEndPort() const {
    std::lock_guard lock(syncRoot_);
    return lastIpEndPort_;
}

// Resets what belongs to one connection but leaves the status, the clock, the byte counters and
// the state records alone. With liveSocket_ null, a receive loop still running stops at its next
// check.
void SocketConnector::ClearState() {
    pendingSentBuffer_.Flush();
    sending_ = false;
    closing_ = false;
    socket_.reset();
    liveSocket_.store(nullptr);
}

// Keeps a listener's exception from unwinding into the I/O loop or into the middle of Connect or
// Close: it is passed to OnError and the caller carries on.
template <class Ev, class... A>
void SocketConnector::Raise(Ev& event, A&&... args) {
    try {
        event(*this, std::forward<A>(args)...);
    } catch (...) {
        TriggerError(std::current_exception());
    }
}

void SocketConnector::TriggerOnConnecting(const engine::IPEndPoint& endPoint) { Raise(onConnecting_, endPoint); }
void SocketConnector::TriggerOnConnected() { Raise(onConnected_); }
void SocketConnector::TriggerOnClosed(std::exception_ptr exception) { Raise(onClosed_, exception); }
void SocketConnector::TriggerOnMessage(ByteSegment chunk, std::uint64_t connection) {
    Raise(onMessage_, chunk, connection);
}
void SocketConnector::TriggerOnBufferFull(ByteSegment data) { Raise(onBufferFull_, data); }
void SocketConnector::TriggerOnBufferDrain() { Raise(onBufferDrain_); }

// The end of the line for errors: with no listener the error is dropped, and an exception from the
// listener itself is swallowed, since reporting it would lead back to the same event.
void SocketConnector::TriggerError(std::exception_ptr exception) {
    if (onError_.empty()) return;
    try {
        onError_(*this, exception);
    } catch (...) {}
}

void SocketConnector::CallConnectCallback(const ConnectCallback& callback, ConnectResults result,
                                          std::exception_ptr error) {
    if (!callback) return;
    try {
        callback(result, error);
    } catch (...) {
        TriggerError(std::current_exception());
    }
}

std::shared_ptr<engine::StreamSocket> SocketConnector::MakeSocket(const engine::IPEndPoint&) {
    return engine::makeTcpSocket();
}

std::shared_ptr<engine::StreamSocket> TcpConnector::MakeSocket(const engine::IPEndPoint& endPoint) {
    auto socket = SocketConnector::MakeSocket(endPoint);
    // Turns off Nagle's algorithm, so small writes are not held back to be merged with later ones.
    socket->setNoDelay(true);
    return socket;
}

bool SocketConnector::Connect(ConnectCallback callback) {
    auto endPoint = LastIpEndPort();
    if (!endPoint) throw engine::InvalidOperationError("Please call Connect(IPEndPoint,AddressFamily) first");
    return Connect(endPoint, std::move(callback));
}

bool SocketConnector::Connect(const std::optional<engine::IPEndPoint>& ipEndPoint, ConnectCallback callback) {
    std::weak_ptr<SocketConnector> weak = weak_from_this();
    // Completions reach the connector through this weak pointer, and without a shared owner it
    // could never be locked. The check comes before any state changes, so a refused call leaves
    // the connector as it was.
    if (weak.expired()) throw engine::InvalidOperationError("SocketConnector must be owned by a shared_ptr");
    {
        std::lock_guard lock(syncRoot_);
        // The test and the move to Connecting share one lock, so of two simultaneous calls only
        // one gets past it.
        if (status_ != SocketStatus::Initial && status_ != SocketStatus::Closed)
            throw engine::InvalidOperationError("Current statu [" + API::Socket::toString(status_.load()) +
                                                "] can not connect");
        if (!ipEndPoint) throw engine::ArgumentError("Params [ipEndPoint] cannot be null");
        lastIpEndPort_ = ipEndPoint;
        status_ = SocketStatus::Connecting;
        // The deadline is on the clock that Tick advances: at 12.5 seconds with the default
        // timeout of 30 it is 42.5. Without calls to Tick it never arrives.
        connectTimeout_ = timestamp_ + ConnectTimeout();
        ClearState();
        sentBytes_.store(0);
        receiveBytes_.store(0);
        receiveDataStates_ = std::make_shared<ReceiveStates>();
        receiveDataStates_->Connection = ++connection_;
        sentDataStates_ = std::make_shared<SentStates>();
    }

    SocketPtr socket;
    try {
        socket = MakeSocket(*ipEndPoint);
        if (!socket) throw engine::InvalidOperationError("MakeSocket gave no socket");
    } catch (...) {
        // Without a socket nothing could ever close the attempt: end it here.
        std::lock_guard lock(syncRoot_);
        if (status_ == SocketStatus::Connecting && !socket_) status_ = SocketStatus::Closed;
        throw;
    }
    {
        std::lock_guard lock(syncRoot_);
        socket_ = socket;
        liveSocket_.store(socket.get());
        receiveDataStates_->Socket = socket;
        sentDataStates_->Socket = socket;
    }

    // Raised after the socket is published and with the lock released, so a handler that calls
    // Disconnect gets as far as Close with the current attempt.
    TriggerOnConnecting(*ipEndPoint);

    auto record = std::make_shared<ConnectStates>(ConnectStates{socket, std::move(callback)});
    try {
        // The completion owns the record, and with it the socket and the callback, while the
        // connector may be destroyed in the meantime.
        socket->asyncConnect(*ipEndPoint, [weak, record](std::exception_ptr error) {
            if (auto self = weak.lock()) self->EndConnect(record, error);
        });
    } catch (...) {
        auto error = std::current_exception();
        // The callback hears of the failure before Close raises OnClosed.
        CallConnectCallback(record->Callback, ConnectResults::Faild, error);
        Close(error, socket);
        return false;
    }
    return true;
}

// Completion of the platform connect. On an error the callback runs first; if Close has already
// ended this attempt, for example on a timeout, the CloseQuietly that follows changes nothing.
void SocketConnector::EndConnect(const std::shared_ptr<ConnectStates>& record, std::exception_ptr error) {
    if (error) {
        CallConnectCallback(record->Callback, ConnectResults::Faild, error);
        CloseQuietly(error, record->Socket);
        return;
    }
    std::shared_ptr<ReceiveStates> receive;
    bool stale = false;
    {
        std::lock_guard lock(syncRoot_);
        // Only the attempt in progress may become the connection.
        if (status_ != SocketStatus::Connecting || socket_ != record->Socket) {
            // A different or cleared socket_ means the attempt was abandoned, so its late
            // connection is closed below. If the socket is still the same, a Close is under way
            // and shuts it itself.
            stale = socket_ != record->Socket;
        } else {
            status_ = SocketStatus::Establish;
            receive = receiveDataStates_;
        }
    }
    if (!receive) {
        if (stale) {
            try {
                record->Socket->close();
            } catch (...) {}
        }
        return;
    }
    // The first receive starts only after the callback and OnConnected have returned, so no
    // message can reach a listener before them.
    CallConnectCallback(record->Callback, ConnectResults::Success, nullptr);
    TriggerOnConnected();
    StartReceive(receive, true);
}

void SocketConnector::StartReceive(const std::shared_ptr<ReceiveStates>& record, bool first) {
    // The callback or an OnConnected handler may have closed the connection just now, so the
    // status is read again before the loop begins. Later rounds rely on EndReceive's check of the
    // live socket.
    if (first) {
        SocketStatus status = Status();
        if (status != SocketStatus::Establish) {
            CloseQuietly(std::make_exception_ptr(
                             engine::InvalidOperationError("Abnormal status [" + API::Socket::toString(status) + "]")),
                         record->Socket);
            return;
        }
    }
    std::weak_ptr<SocketConnector> weak = weak_from_this();
    try {
        record->Socket->asyncReceive(record->Receive.data(), ReadSize,
                                     [weak, record](std::exception_ptr error, std::size_t n) {
                                         if (auto self = weak.lock()) self->EndReceive(record, error, n);
                                     });
    } catch (...) {
        CloseQuietly(std::current_exception(), record->Socket);
    }
}

void SocketConnector::EndReceive(const std::shared_ptr<ReceiveStates>& record, std::exception_ptr error,
                                 std::size_t n) {
    if (error) return CloseQuietly(error, record->Socket);
    // A connection already closed. The record holds its socket, so the address cannot be reused.
    if (liveSocket_.load() != record->Socket.get()) return;
    n = std::min<std::size_t>(n, ReadSize);
    receiveBytes_.fetch_add(static_cast<std::int64_t>(n));
    // Zero bytes is how a stream socket reports that the peer has finished sending. The null
    // exception makes this an orderly close, which still waits for a burst in flight.
    if (n == 0) return CloseQuietly(nullptr, record->Socket);
    bool live = true;
    // A receive of 2500 bytes is handed on as chunks of 1024, 1024 and 452 bytes, at offsets 0,
    // 1024 and 2048.
    for (std::size_t at = 0; at < n; at += ChunkSize) {
        const auto count = static_cast<int>(std::min<std::size_t>(ChunkSize, n - at));
        TriggerOnMessage(ByteSegment(std::span<std::uint8_t>(record->Receive), static_cast<int>(at), count),
                         record->Connection);
        // A handler may have closed the connection: the rest is not handed on.
        live = liveSocket_.load() == record->Socket.get();
        if (!live) break;
    }
    if (!onReceived_.empty()) Raise(onReceived_);
    // The chunks point into the record's buffer, which the next receive overwrites, so it must not
    // start before the listeners are done.
    if (live) StartReceive(record, false);
}

// Accepts a message whole or refuses it. Success means there was nothing to send or a burst was
// started, not that the bytes have left; Pending means a running burst will take them.
SendResults SocketConnector::Send(const std::uint8_t* array, int length, int offset, int count) {
    if (array == nullptr || count <= 0 || length <= 0) return SendResults::Success;
    std::unique_lock lock(syncRoot_);
    if (status_ != SocketStatus::Establish || closing_) return SendResults::Faild;
    if (!pendingSentBuffer_.CanWrite(count)) {
        // The handler may call back into the connector, and the lock cannot be taken twice by one
        // thread. It is given the whole array, not just the range from offset.
        lock.unlock();
        TriggerOnBufferFull(
            ByteSegment(std::span<std::uint8_t>(const_cast<std::uint8_t*>(array), static_cast<std::size_t>(length))));
        return SendResults::Faild;
    }
    int written =
        pendingSentBuffer_.Write(std::span<const std::uint8_t>(array, static_cast<std::size_t>(length)), offset, count);
    if (written != count) throw engine::Error("Assert Exception Impossible anomalies");
    if (sending_) return SendResults::Pending;
    return StartSend(lock);
}

SendResults SocketConnector::StartSend(std::unique_lock<BriefMutex>& lock) {
    if (!pendingSentBuffer_.CanRead()) return SendResults::Success;
    auto record = sentDataStates_;
    // Set before the lock is released, so a Send arriving meanwhile only queues its bytes and a
    // second burst cannot start. The zeroed sizes make FillSend begin with a new chunk.
    sending_ = true;
    record->Socket = socket_;
    record->BufferSize = 0;
    record->SentSize = 0;
    lock.unlock();
    // The chunk is taken when the send starts on the I/O thread: the frames queued by then go too.
    std::weak_ptr<SocketConnector> weak = weak_from_this();
    try {
        record->Socket->asyncSendFilled(
            [weak, record](const std::uint8_t*& data, bool& more) -> std::size_t {
                auto self = weak.lock();
                return self ? self->FillSend(record, data, more) : 0;
            },
            [weak, record](std::exception_ptr error, std::size_t n) {
                if (auto self = weak.lock()) self->EndSend(record, error, n);
            });
        return SendResults::Success;
    } catch (...) {
        CloseQuietly(std::current_exception(), record->Socket);
        return SendResults::Faild;
    }
}

std::size_t SocketConnector::FillSend(const std::shared_ptr<SentStates>& record, const std::uint8_t*& data,
                                      bool& more) {
    bool drained = false;
    bool closing = false;
    {
        std::lock_guard lock(syncRoot_);
        if (socket_ != record->Socket || record != sentDataStates_) return 0;  // a connection already closed
        // With a chunk of 1024 bytes of which 600 have gone, this offers the remaining 424 from
        // position 600. Nothing new is read from the queue until the chunk is finished, which
        // keeps the bytes in order.
        if (record->SentSize < record->BufferSize) {
            // The rest of a chunk the platform took only in part.
            data = record->Sent.data() + record->SentSize;
            more = pendingSentBuffer_.CanRead();
            return static_cast<std::size_t>(record->BufferSize - record->SentSize);
        }
        const int n = pendingSentBuffer_.Read(std::span<std::uint8_t>(record->Sent), 0, ChunkSize);
        if (n > 0) {
            record->BufferSize = n;
            record->SentSize = 0;
            data = record->Sent.data();
            more = pendingSentBuffer_.CanRead();
            return static_cast<std::size_t>(n);
        }
        // A burst that sent something has drained the queue.
        drained = record->BufferSize > 0;
        // Cleared under the same lock as the empty read above. A concurrent Send has either queued
        // its bytes before that read or sees false and starts a burst, so no bytes are left
        // behind.
        sending_ = false;
        closing = closing_;
    }
    if (drained) TriggerOnBufferDrain();
    // Completes a close that was put off while the burst ran. It must follow the clearing of
    // sending_, or Close would answer Pending again.
    if (closing) CloseQuietly(nullptr, record->Socket);
    return 0;
}

void SocketConnector::EndSend(const std::shared_ptr<SentStates>& record, std::exception_ptr error, std::size_t n) {
    if (error) return CloseQuietly(error, record->Socket);
    std::lock_guard lock(syncRoot_);
    if (socket_ != record->Socket || record != sentDataStates_) return;  // a connection already closed
    // Capped at the unsent part of the chunk, so SentSize cannot pass BufferSize: with 424 bytes
    // left, a larger n counts as 424.
    const int sent =
        static_cast<int>(std::min<std::size_t>(n, static_cast<std::size_t>(record->BufferSize - record->SentSize)));
    sentBytes_.fetch_add(sent);
    record->SentSize += sent;
}

CloseResults SocketConnector::Disconnect(std::exception_ptr exception) {
    SocketPtr socket;
    {
        std::lock_guard lock(syncRoot_);
        // Close compares this copy with the current socket again, so if another connection has
        // taken over in between, that one is left untouched and the result is BeClosed.
        socket = socket_;
    }
    return Close(exception, socket);
}

void SocketConnector::Dispose() { Disconnect(nullptr); }

void SocketConnector::Tick(float, float realElapseSeconds) {
    SocketPtr socket;
    const char* what = nullptr;
    {
        std::lock_guard lock(syncRoot_);
        // Only real seconds count; the scaled time is ignored, so slowing or pausing the game does
        // not stretch the deadlines.
        timestamp_ += realElapseSeconds;
        if (status_ == SocketStatus::Connecting && timestamp_ >= connectTimeout_) what = "Socket connect timeout";
        else if (status_ == SocketStatus::Establish && closing_ && timestamp_ >= closeDeadline_)
            what = "Socket close timeout";
        if (!what) return;
        socket = socket_;
    }
    // Passing an exception skips Close's wait for queued bytes, so the timeout takes effect even
    // with a burst in flight.
    Close(std::make_exception_ptr(engine::TimeoutError(what)), socket);
}

CloseResults SocketConnector::Close(std::exception_ptr exception, const SocketPtr& socket) {
    {
        std::lock_guard lock(syncRoot_);
        if (!socket || socket != socket_ || status_ == SocketStatus::Initial || status_ == SocketStatus::Closed)
            return CloseResults::BeClosed;
        // An orderly close during a burst only marks the wish: new sends are refused and FillSend
        // closes once the queue is empty. Repeated calls do not move the deadline, so one set at
        // 100 seconds with the default of 10 stays at 110. A close with an error goes straight
        // through.
        if (!exception && sending_) {
            if (!closing_) closeDeadline_ = timestamp_ + CloseTimeout();
            closing_ = true;
            return CloseResults::Pending;
        }
        // Set before the lock is released, so a second closer of this socket gets BeClosed and
        // OnClosed is raised once per connection.
        status_ = SocketStatus::Closed;
    }
    if (socket->connected()) {
        try {
            socket->shutdownBoth();
        } catch (...) {
            // A failed shutdown is reported but does not stop the close that follows.
            TriggerError(std::current_exception());
        }
    }
    std::exception_ptr closeError;
    try {
        socket->close();
    } catch (...) {
        // Held back until the state is cleared and OnClosed has been raised, then rethrown to the
        // caller, so a failing platform close still leaves the connector ready for another
        // Connect.
        closeError = std::current_exception();
    }
    {
        // A Connect may have begun since the status became Closed: its state stays.
        std::lock_guard lock(syncRoot_);
        if (socket_ == socket) ClearState();
    }
    TriggerOnClosed(exception);
    if (closeError) std::rethrow_exception(closeError);
    return CloseResults::Closed;
}

void SocketConnector::CloseQuietly(std::exception_ptr exception, const SocketPtr& socket) {
    try {
        Close(exception, socket);
    } catch (...) {
        TriggerError(std::current_exception());
    }
}

}  // namespace Morvek::Socket
