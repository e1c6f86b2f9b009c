// Morvek::API::Channel::IChannel: a connection that carries whole frames in both directions and
// reports silent intervals. Events may be subscribed and unsubscribed from any thread.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "net/stream/byte_segment.h"
#include "net/transport/socket_results.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/event.h"
#include "platform/runtime/ip_end_point.h"
#include "platform/runtime/value.h"

namespace Morvek::API::Channel {

class IChannel {
public:
    using ConnectingEvent = engine::Event<IChannel&, const engine::IPEndPoint&>;
    using ChannelEvent = engine::Event<IChannel&>;
    using ErrorEvent = engine::Event<IChannel&, std::exception_ptr>;
    // The segment is valid only during the call.
    using BytesEvent = engine::Event<IChannel&, ByteSegment>;
    using MissEvent = engine::Event<IChannel&, int>;

    virtual ~IChannel() = default;

    virtual ConnectingEvent& OnConnecting() = 0;
    virtual ChannelEvent& OnConnected() = 0;
    virtual ErrorEvent& OnClosed() = 0;
    virtual BytesEvent& OnMessage() = 0;
    virtual ErrorEvent& OnError() = 0;
    virtual BytesEvent& OnBufferFull() = 0;
    virtual ChannelEvent& OnBufferDrain() = 0;
    virtual MissEvent& OnMissHeartBeat() = 0;
    // On the socket's I/O thread after the frames of one receive have been handed on.
    virtual ChannelEvent& OnReceived() = 0;

    virtual std::string Name() const = 0;
    virtual bool Connected() const = 0;
    virtual std::int64_t SentBytes() const = 0;
    virtual std::int64_t ReceiveBytes() const = 0;

    virtual bool Connect(ConnectCallback callback) = 0;
    virtual bool Connect(const std::optional<engine::IPEndPoint>& ipEndPoint, ConnectCallback callback) = 0;
    // source null is the null array; length is the array's length.
    virtual Socket::SendResults Send(const std::uint8_t* source, int length, int offset, int count) = 0;
    virtual Socket::SendResults Send(const engine::Bytes& source) = 0;
    virtual Socket::SendResults Send(const engine::Bytes& source, int offset) = 0;
    Socket::SendResults Send(const engine::Bytes& source, int offset, int count) {
        return Send(source.data(), static_cast<int>(source.size()), offset, count);
    }
    virtual Socket::CloseResults Disconnect(std::exception_ptr exception) = 0;
};

// Offered to the channel's users; the channel itself never raises it.
class SendException : public engine::Error {
public:
    SendException(engine::Bytes failureData, const std::string& message, std::exception_ptr innerException)
        : engine::Error(message), FailureData(std::move(failureData)), InnerException(innerException) {}
    engine::Bytes FailureData;
    std::exception_ptr InnerException;
};

}  // namespace Morvek::API::Channel
