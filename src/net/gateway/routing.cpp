/*
 * Carries packets from networks to named events. A network announced by the manager is subscribed
 * to, and each packet it delivers is matched by type name to a catalogue entry and fired under
 * that entry's name. A packet without a usable name, or with no entry, is dropped silently.
 * RoutingService hears only of networks created after it; an earlier one needs its own Register
 * call.
 */
#include "net/gateway/routing.h"

#include <google/protobuf/message.h>

#include "net/messages/msg_service.h"
#include "net/stream/events.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/object.h"

namespace Morvek {
namespace {

// The simple class name of a message object, or "" for anything else.
std::string simpleTypeName(const engine::Value& packet) {
    if (auto obj = packet.object<engine::Object>()) {
        // Cuts everything up to the last dot, so "A.B.Login" becomes "Login"; a protobuf
        // descriptor's name() already comes without its package.
        std::string name = obj->typeName();
        const auto dot = name.rfind('.');
        return dot == std::string::npos ? name : name.substr(dot + 1);
    }
    if (const auto* proto = packet.proto(); proto && *proto) return (*proto)->GetDescriptor()->name();
    return {};
}

}  // namespace

void Routing::Register(const Network::NetworkPtr& network) {
    if (!network) throw engine::ArgumentNullError("Param [network] cannot be null");
    // A second registration is refused because another subscription would fire every packet's
    // event twice.
    if (registers_.count(network.get()))
        throw engine::ArgumentError("Network [" + network->Name() + "] is alreay register in router");
    engine::Subscriptions packets;
    packets.add(network, network->OnPacket(), &Routing::OnPacket);
    registers_.emplace(network.get(), std::move(packets));
}

void Routing::Unregister(const Network::NetworkPtr& network) {
    if (!network) return;
    auto it = registers_.find(network.get());
    if (it != registers_.end()) registers_.erase(it);
}

// Static, so the packet subscription does not depend on the Routing object's address.
void Routing::OnPacket(API::Network::INetwork&, const engine::Value& packet) {
    const std::string name = simpleTypeName(packet);
    if (name.empty()) return;
    auto catalogue = MsgService::Instance();
    if (!catalogue) return;
    auto info = catalogue->GetMsgByName(name);
    if (!info) return;
    Events::fire(info->Name(), packet);
}

void Routing::Dispose() { registers_.clear(); }

std::shared_ptr<RoutingService> RoutingService::Create(std::shared_ptr<Network::INetworkManager> networkManager) {
    return std::shared_ptr<RoutingService>(new RoutingService(std::move(networkManager)));
}

RoutingService::RoutingService(std::shared_ptr<Network::INetworkManager> networkManager)
    : networkManager_(std::move(networkManager)) {
    if (!networkManager_) throw engine::ArgumentNullError("Param [networkManager] cannot be null");
    auto& manager = *networkManager_;
    // Both handlers capture this, so they must be removed before the service goes; the destructor
    // does that through Dispose.
    subscriptions_.add(manager.OnNetworkCreated(), [this](const Network::NetworkPtr& n) { routing_.Register(n); });
    subscriptions_.add(manager.OnNetworkDisposed(), [this](const Network::NetworkPtr& n) { routing_.Unregister(n); });
}

void RoutingService::Dispose() {
    // Drops the packet subscriptions first, then stops listening for new networks; the manager
    // itself stays referenced until the service is destroyed.
    routing_.Dispose();
    subscriptions_.clear();
}

}  // namespace Morvek
