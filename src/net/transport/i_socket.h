// Morvek::API::Socket::ISocket: the transport as everything above the framing channel sees it.
// Events may be subscribed and unsubscribed from any thread; the connector raises them without
// holding its lock, on the thread named by each event.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "net/stream/byte_segment.h"
#include "net/transport/socket_results.h"
#include "platform/runtime/event.h"
#include "platform/runtime/ip_end_point.h"
#include "platform/runtime/value.h"

namespace Morvek::API::Socket {

class ISocket {
public:
    using ConnectingEvent = engine::Event<ISocket&, const engine::IPEndPoint&>;
    using SocketEvent = engine::Event<ISocket&>;
    using ErrorEvent = engine::Event<ISocket&, std::exception_ptr>;
    // The segment is valid only during the call.
    using BytesEvent = engine::Event<ISocket&, ByteSegment>;
    // A received chunk and the connection it came on (see ConnectionId); valid during the call.
    using MessageEvent = engine::Event<ISocket&, ByteSegment, std::uint64_t>;

    virtual ~ISocket() = default;

    virtual std::string Name() const = 0;
    virtual ConnectingEvent& OnConnecting() = 0;
    virtual SocketEvent& OnConnected() = 0;
    // Null for an orderly close.
    virtual ErrorEvent& OnClosed() = 0;
    virtual MessageEvent& OnMessage() = 0;
    virtual ErrorEvent& OnError() = 0;
    virtual BytesEvent& OnBufferFull() = 0;
    virtual SocketEvent& OnBufferDrain() = 0;
    // On the I/O thread after the chunks of one receive have been handed on (also when the
    // connection closed part-way through them).
    virtual SocketEvent& OnReceived() = 0;

    virtual bool Connected() const = 0;
    virtual std::int64_t SentBytes() const = 0;
    virtual std::int64_t ReceiveBytes() const = 0;
    virtual SocketStatus Status() const = 0;
    // The latest connection: each Connect takes a new id before it raises OnConnecting.
    virtual std::uint64_t ConnectionId() const = 0;

    // Both return false when the platform connect could not be started.
    virtual bool Connect(ConnectCallback callback) = 0;
    virtual bool Connect(const std::optional<engine::IPEndPoint>& ipEndPoint, ConnectCallback callback) = 0;

    // array null is the null array; length is the array's length.
    virtual SendResults Send(const std::uint8_t* array, int length, int offset, int count) = 0;
    SendResults Send(const engine::Bytes& data) { return Send(data, 0); }
    SendResults Send(const engine::Bytes& data, int offset) {
        int n = static_cast<int>(data.size());
        if (n == 0) return SendResults::Success;
        return Send(data.data(), n, offset, n - offset);
    }
    SendResults Send(const engine::Bytes& data, int offset, int count) {
        return Send(data.data(), static_cast<int>(data.size()), offset, count);
    }

    virtual CloseResults Disconnect(std::exception_ptr exception) = 0;
};

}  // namespace Morvek::API::Socket
