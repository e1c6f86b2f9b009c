// Morvek::API::Network::INetwork: one logical connection to a server. Every event is raised on
// the main thread, inside the network's Tick; subscribing is safe from any thread.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "net/transport/socket_results.h"
#include "platform/runtime/event.h"
#include "platform/runtime/ip_end_point.h"
#include "platform/runtime/value.h"

namespace Morvek {
// Declarations are enough here, because the interface uses both through pointers and references.
class IPlugins;
class IRpcLaunch;
}  // namespace Morvek

namespace Morvek::API::Network {

class INetwork {
public:
    using ConnectingEvent = engine::Event<INetwork&, const engine::IPEndPoint&>;
    using NetworkEvent = engine::Event<INetwork&>;
    using ErrorEvent = engine::Event<INetwork&, std::exception_ptr>;
    using PacketEvent = engine::Event<INetwork&, const engine::Value&>;

    virtual ~INetwork() = default;

    virtual ConnectingEvent& OnConnecting() = 0;
    virtual NetworkEvent& OnConnected() = 0;
    // The exception is null when a pending reconnection is ended by the user's own Disconnect.
    virtual ErrorEvent& OnClosed() = 0;
    virtual ErrorEvent& OnReconnecting() = 0;
    virtual NetworkEvent& OnReconnected() = 0;
    // Responses to request/response calls are not raised here; they go to the waiting call.
    virtual PacketEvent& OnPacket() = 0;
    virtual ErrorEvent& OnError() = 0;

    virtual std::string Name() const = 0;
    // With an auth plugin this also needs a finished authentication, while Sendable asks the
    // plugin separately.
    virtual bool Connected() const = 0;
    virtual bool Sendable() const = 0;
    // NotSupportedError without a ping plugin.
    virtual int Ping() const = 0;
    virtual std::int64_t SentBytes() const = 0;
    virtual std::int64_t ReceiveBytes() const = 0;

    virtual IRpcLaunch& Rpc(std::string method, engine::ValueList userParams) = 0;
    // Throws without a packer; a packing or sending failure gives Faild and an OnError event.
    virtual Socket::SendResults Send(const engine::Value& packet) = 0;
    // source null is the null array; length is the array's length.
    virtual Socket::SendResults Send(const std::uint8_t* source, int length, int offset, int count) = 0;
    virtual Socket::SendResults Send(const engine::Bytes& source) = 0;
    virtual Socket::SendResults Send(const engine::Bytes& source, int offset) = 0;
    // The callback may be null; otherwise it runs in a later Tick.
    virtual void Connect(ConnectCallback callback) = 0;
    virtual void Connect(const std::optional<engine::IPEndPoint>& ipEndPoint, ConnectCallback callback) = 0;
    // Null means the user closes, which cancels a reconnection; an error leaves one possible.
    virtual Socket::CloseResults Disconnect(std::exception_ptr ex) = 0;
    // One object may fill several roles; roles it does not implement keep their present plugin.
    virtual INetwork& SetPlugins(std::shared_ptr<IPlugins> plugs) = 0;
};

}  // namespace Morvek::API::Network
