// Morvek::NetworkService: owns the one process-wide network manager, with the "Gateway" kind
// registered: a TCP connector, the gateway frame codec, a channel with a 3-second silence
// interval, a network with reconnection, ping and the gateway packer.
#pragma once

#include <memory>
#include <mutex>

#include "net/gateway/base_reconnected.h"
#include "net/rpc/network.h"
#include "net/rpc/network_manager.h"

namespace Morvek {

// A network of the "Gateway" kind; its reconnection plugin keeps the byte counts of the
// connections it replaced.
class GatewayNetwork final : public Network::Network {
public:
    GatewayNetwork(std::shared_ptr<API::Channel::IChannel> channel, std::shared_ptr<BaseReconnected> reconnection)
        : Network::Network(std::move(channel)), reconnection_(std::move(reconnection)) {}
    BaseReconnected& Reconnection() { return *reconnection_; }

private:
    std::shared_ptr<BaseReconnected> reconnection_;
};

class NetworkService : public ITick {
public:
    static std::shared_ptr<NetworkService> Create() { return std::shared_ptr<NetworkService>(new NetworkService()); }
    // The manager in force, or null before the first service and after disposal.
    static std::shared_ptr<Network::NetworkManager> Instance();
    static Network::NetworkPtr MakeGateway(const std::string& name, const engine::IPEndPoint& ipEndPoint);

    void Tick(float elapseSeconds, float realElapseSeconds) override;
    void Dispose();

private:
    NetworkService();
    static std::mutex& mu();
    static std::shared_ptr<Network::NetworkManager>& manager();
};

}  // namespace Morvek
