// Morvek::Routing: raises every packet a registered network delivers as the event named after
// the packet's catalogue name (Morvek::Events); RoutingService registers every network a manager
// makes and unregisters the released ones. Main thread.
#pragma once

#include <map>
#include <memory>

#include "net/rpc/network_manager.h"
#include "platform/runtime/event.h"

namespace Morvek {

class Routing {
public:
    ~Routing() { Dispose(); }
    void Register(const Network::NetworkPtr& network);
    void Unregister(const Network::NetworkPtr& network);
    static void OnPacket(API::Network::INetwork& network, const engine::Value& packet);
    void Dispose();
    bool IsRegistered(const Network::NetworkPtr& network) const { return registers_.count(network.get()) != 0; }

private:
    // Each network's packet subscription; a network already gone has nothing to remove.
    std::map<API::Network::INetwork*, engine::Subscriptions> registers_;
};

class RoutingService {
public:
    static std::shared_ptr<RoutingService> Create(std::shared_ptr<Network::INetworkManager> networkManager);
    ~RoutingService() { Dispose(); }
    void Dispose();
    Routing& Router() { return routing_; }

private:
    explicit RoutingService(std::shared_ptr<Network::INetworkManager> networkManager);
    Routing routing_;
    std::shared_ptr<Network::INetworkManager> networkManager_;
    engine::Subscriptions subscriptions_;  // on the manager's events
};

}  // namespace Morvek
