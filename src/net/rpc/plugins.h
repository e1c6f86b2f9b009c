// The plugin roles a network hands its work to, as the network calls them. A plugin object may
// implement several roles; Network::SetPlugins finds each role by casting. Roles that tick
// implement Morvek::ITick as well.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "net/messages/rpc_interfaces.h"
#include "net/stream/byte_segment.h"
#include "net/transport/socket_results.h"
#include "platform/runtime/value.h"

namespace Morvek {

namespace API::Network {
class INetwork;
}

class IPlugins {
public:
    virtual ~IPlugins() = default;
};

class IInitialize : public virtual IPlugins {
public:
    virtual void Initialize(API::Network::INetwork& network) = 0;
};

class IPing : public virtual IPlugins {
public:
    // Milliseconds of the last measured ping.
    virtual int Ping() const = 0;
    // Offered every received object that authentication accepts, on the receiving thread.
    virtual void AcceptPacket(const engine::Value& packet) = 0;
};

namespace API::Network {

class IPacker : public virtual IPlugins {
public:
    virtual std::shared_ptr<IRpcRequest> Rpc(const std::string& method, const engine::ValueList& param) = 0;
    // One outgoing frame, valid until the next Packed.
    virtual ByteSegment Packed(const engine::Value& packet) = 0;
    // The message object of one received frame, or nil to drop it.
    virtual engine::Value Unpacked(ByteSegment packet) = 0;
};

// Sends a packet during the handshake, even while ordinary sends are refused: a Bytes value is
// sent as one frame as it is, any other object is packed first.
using AuthSender = std::function<API::Socket::SendResults(const engine::Value& packet)>;

class IAuth : public virtual IPlugins {
public:
    virtual void Authorized(AuthSender sender, std::function<void()> success,
                            std::function<void(std::exception_ptr)> faild) = 0;
    virtual bool Authenticated() const = 0;
    virtual bool Sendable() const = 0;
    // False while the packet is consumed by the handshake.
    virtual bool Acceptable(const engine::Value& packet) = 0;
};

class IHeartBeat : public virtual IPlugins {
public:
    virtual void MissHeartBeat(int count) = 0;
};

class IReconnection : public virtual IPlugins {
public:
    // True when the plugin has itself started, or scheduled, a new connect of the network.
    virtual bool Reconnect(std::exception_ptr lastException) = 0;
    virtual void Reconnected() = 0;
    // The user closed the connection: an attempt not yet begun is dropped.
    virtual void Cancel() {}
};

}  // namespace API::Network

}  // namespace Morvek
