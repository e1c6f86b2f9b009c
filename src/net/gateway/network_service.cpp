/*
 * Assembles networks of the "Gateway" kind and publishes the manager that makes them in one static
 * slot. Creating a service fills the slot, Tick drives whichever manager is there, and Dispose
 * empties it. The mutex guards the slot alone: the manager's own Tick and Dispose run after it is
 * released, so code they call can use Instance without deadlocking.
 */
#include "net/gateway/network_service.h"

#include "net/gateway/belun_ping.h"
#include "net/gateway/belun_reconnection.h"
#include "net/messages/binary_packer.h"
#include "net/messages/packer_policy.h"
#include "net/rpc/belun_packer.h"
#include "net/transport/belun_fragment.h"
#include "net/transport/channel.h"
#include "net/transport/socket_connector.h"

namespace Morvek {

std::mutex& NetworkService::mu() {
    static std::mutex m;
    return m;
}

std::shared_ptr<Network::NetworkManager>& NetworkService::manager() {
    static std::shared_ptr<Network::NetworkManager> m;
    return m;
}

std::shared_ptr<Network::NetworkManager> NetworkService::Instance() {
    std::lock_guard lock(mu());
    return manager();
}

NetworkService::NetworkService() {
    auto m = std::make_shared<Network::NetworkManager>();
    // Registered before the manager is published, so no caller of Instance can get one that lacks
    // the "Gateway" kind.
    m->Extend("Gateway", &NetworkService::MakeGateway);
    std::lock_guard lock(mu());
    manager() = std::move(m);
}

Network::NetworkPtr NetworkService::MakeGateway(const std::string& name, const engine::IPEndPoint& ipEndPoint) {
    auto socket = std::make_shared<Socket::TcpConnector>(name, ipEndPoint);
    auto fragment = std::make_shared<BelunFragment>();
    auto channel = std::make_shared<Channel::Channel>(socket, fragment, 3.0f);
    // The same object goes to the constructor and to SetPlugins, so Reconnection() returns the
    // plugin actually in use.
    auto reconnection = std::make_shared<BelunReconnection>();
    auto network = std::make_shared<GatewayNetwork>(channel, reconnection);
    network->SetPlugins(reconnection);
    network->SetPlugins(std::make_shared<BelunPing>());
    auto policy = std::make_shared<PackerPolicy>();
    policy->AddPackedPolicy(&BinaryPacker::Packed).AddPackedPolicy(&ProtobufPacker::Packed);
    policy->AddUnpackedPolicy(&BinaryPacker::Unpacked).AddUnpackedPolicy(&ProtobufPacker::Unpacked);
    network->SetPlugins(std::make_shared<BelunPacker>(policy));
    return network;
}

void NetworkService::Tick(float elapseSeconds, float realElapseSeconds) {
    // The local pointer keeps the manager alive through the tick even if Dispose empties the slot
    // meanwhile.
    if (auto m = Instance()) m->Tick(elapseSeconds, realElapseSeconds);
}

void NetworkService::Dispose() {
    std::shared_ptr<Network::NetworkManager> m;
    {
        std::lock_guard lock(mu());
        m = std::move(manager());
        manager().reset();
    }
    if (m) m->Dispose();
}

}  // namespace Morvek
