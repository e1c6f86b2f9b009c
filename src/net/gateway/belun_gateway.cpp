/*
 * Holds one network per channel type and relays each network's events with the channel type in
 * place of the network. A new token rebuilds the handshake and heartbeat plugins of the networks,
 * asking the policy chains first and falling back to defaults. Connect and close events also move
 * the focus network, whose ping is reported. Byte totals are put together from ended, replaced and
 * live connections, and the event handlers shift counts between these groups before they notify
 * listeners.
 */
#include "net/gateway/belun_gateway.h"

#include "net/gateway/base_auth.h"
#include "net/gateway/belun_auth.h"
#include "net/gateway/belun_heart_beat.h"
#include "net/gateway/network_service.h"
#include "platform/runtime/errors.h"

namespace Morvek {

// The networks are made before an address is known; the real one arrives with the later Connect.
const engine::IPEndPoint& BelunGateway::PlaceholderEndPoint() {
    static const engine::IPEndPoint placeholder{"0.0.0.0", 0};
    return placeholder;
}

BelunGateway::BelunGateway(std::shared_ptr<Network::INetworkManager> networkManager)
    : networkManager_(std::move(networkManager)) {
    // Tests the member, because the parameter has already been moved from.
    if (!networkManager_) throw engine::ArgumentNullError("Param [networkManager] cannot be null");
    MakeNetworks();
}

void BelunGateway::MakeNetworks() {
    for (std::size_t i = 0; i < ChannelCount; ++i) {
        const auto type = static_cast<ChannelTypes>(i);
        auto network = networkManager_->Make(toString(type), PlaceholderEndPoint());
        // The slot equals the numeric channel type, which Get and the byte arrays rely on.
        networks_[i] = network;
        auto& n = *network;
        using API::Network::INetwork;
        subscriptions_.add(network, n.OnConnecting(), [this](INetwork& net, const engine::IPEndPoint& ep) {
            OnConnecting(NetworkToTypes(&net), ep);
        });
        subscriptions_.add(network, n.OnConnected(), [this](INetwork& net) {
            // Done before the relay, so a listener that asks for Ping gets the newly chosen
            // network.
            RefreshFocus();
            OnConnected(NetworkToTypes(&net));
        });
        subscriptions_.add(network, n.OnClosed(), [this](INetwork& net, std::exception_ptr ex) {
            const auto t = NetworkToTypes(&net);
            RefreshFocus();
            // The final counts are added before OnClosed, so a listener reading the totals finds
            // this connection included.
            LandBytes(net, true);
            OnClosed(t, ex);
        });
        subscriptions_.add(network, n.OnReconnecting(), [this](INetwork& net, std::exception_ptr ex) {
            // Passing false takes over just the replaced connections' bytes; the network's own
            // counters are left for when it closes.
            LandBytes(net, false);
            OnReconnecting(NetworkToTypes(&net), ex);
        });
        subscriptions_.add(network, n.OnReconnected(), [this](INetwork& net) {
            LandBytes(net, false);
            OnReconnected(NetworkToTypes(&net));
        });
        subscriptions_.add(network, n.OnError(),
                           [this](INetwork& net, std::exception_ptr ex) { OnError(NetworkToTypes(&net), ex); });
        subscriptions_.add(network, n.OnPacket(),
                           [this](INetwork& net, const engine::Value& p) { OnPacket(NetworkToTypes(&net), p); });
    }
}

Network::NetworkPtr BelunGateway::Get(ChannelTypes type) const {
    // The signed 64-bit value lets a negative type be rejected before it is used as an index.
    const auto i = static_cast<std::int64_t>(type);
    if (i < 0 || i >= static_cast<std::int64_t>(ChannelCount))
        throw engine::ArgumentError("Invalid channel type [" + toString(type) + "]");
    return networks_[static_cast<std::size_t>(i)];
}

void BelunGateway::DisconnectAll(std::exception_ptr ex) {
    for (auto& network : networks_)
        if (network) network->Disconnect(ex);
}

void BelunGateway::SetToken(std::shared_ptr<ClientToken> token) {
    // Compares pointers, so changing the contents of the current token object does not rebuild the
    // plugins.
    if (token == token_) return;
    token_ = std::move(token);
    TokenRefresh(token_);
}

void BelunGateway::TokenRefresh(const std::shared_ptr<ClientToken>& token) {
    for (auto& network : networks_)
        if (network) RefreshPlugins(network, token);
}

void BelunGateway::RefreshPlugins(const Network::NetworkPtr& network, const std::shared_ptr<ClientToken>& token) {
    const auto type = NetworkToTypes(network.get());
    std::shared_ptr<API::Network::IAuth> auth;
    // Such a network skips the auth policies altogether, while its heartbeat is still chosen in
    // the usual way below.
    if (IsNullAuthNetwork(*network)) auth = std::make_shared<API::Network::NullAuth>();
    else auth = GetNetworkAuth(type, token);
    network->SetPlugins(auth);
    network->SetPlugins(GetNetworkHeartBeat(type, token));
}

// The reverse of the toString naming in MakeNetworks, for the one name it knows. Every other name
// gives Unknow, and LandBytes ignores that type.
ChannelTypes BelunGateway::NetworkToTypes(const API::Network::INetwork* network) const {
    return network && network->Name() == "Gateway" ? ChannelTypes::Gateway : ChannelTypes::Unknow;
}

std::shared_ptr<API::Network::IAuth> BelunGateway::GetNetworkAuth(ChannelTypes type,
                                                                  const std::shared_ptr<ClientToken>& token) {
    // The chain's last step returns null, meaning that no policy made a choice, and the default
    // handshake follows.
    auto auth = AuthPolicy.Do(type, [](ChannelTypes) { return std::shared_ptr<API::Network::IAuth>(); });
    if (auth) return auth;
    // The token is captured by value, so this handshake keeps using it after token_ changes. That
    // is why SetToken has to replace the plugin.
    return std::make_shared<BelunAuth>([token](const auto& callback) { callback(token); });
}

std::shared_ptr<API::Network::IHeartBeat> BelunGateway::GetNetworkHeartBeat(ChannelTypes type,
                                                                            const std::shared_ptr<ClientToken>& token) {
    // Checked before the policies, so a policy cannot switch on a heartbeat for a token without
    // HB.
    if (!token || !token->HB) return std::make_shared<API::Network::NullHeartBeat>();
    auto heartBeat = HeartBeatPolicy.Do(type, [](ChannelTypes) { return std::shared_ptr<API::Network::IHeartBeat>(); });
    if (heartBeat) return heartBeat;
    auto belun = std::make_shared<BelunHeartBeat>();
    belun->MaxDissconnectMinute = 3;
    belun->MaxDissconnectCycle = 30.0f;
    return belun;
}

int BelunGateway::Ping() const { return focusNetwork_ ? focusNetwork_->Ping() : -1; }

void BelunGateway::RefreshFocus() {
    // Walks from the highest channel down, so the highest usable one wins. The test runs before
    // the decrement: with two channels i takes the values 1 and 0, and the unsigned index does not
    // wrap inside the body.
    for (std::size_t i = ChannelCount; i-- > 0;) {
        const auto& network = networks_[i];
        if (network && network->Connected() && network->Sendable()) {
            focusNetwork_ = network;
            return;
        }
    }
    focusNetwork_.reset();
}

// Moves finished bytes into the per-channel sums. If a connection that sent 100 bytes is replaced
// by one that sends 40 and then closes, the close adds 40 from the network, and the 100 come from
// the replaced counts, here or at an earlier reconnect event.
void BelunGateway::LandBytes(API::Network::INetwork& network, bool closed) {
    const auto type = NetworkToTypes(&network);
    if (type == ChannelTypes::Max || type == ChannelTypes::Unknow) return;
    const auto i = static_cast<std::size_t>(type);
    if (closed) {
        sentBytes_[i] += network.SentBytes();
        receiveBytes_[i] += network.ReceiveBytes();
    }
    // Connections replaced by a reconnection end without a Closed event.
    if (auto* gateway = dynamic_cast<GatewayNetwork*>(&network)) {
        // Taking also zeroes the counts, so landing them on several events in a row does not add
        // them twice.
        const auto [sent, received] = gateway->Reconnection().TakeReplacedBytes();
        sentBytes_[i] += sent;
        receiveBytes_[i] += received;
    }
}

// Reads without taking, which keeps this const and covers the time between a replacement and the
// next event that lands its bytes. Without it the totals would dip during that time.
std::pair<std::int64_t, std::int64_t> BelunGateway::PendingReplacedBytes() const {
    std::int64_t sent = 0, received = 0;
    for (const auto& network : networks_) {
        if (auto* gateway = dynamic_cast<GatewayNetwork*>(network.get())) {
            const auto [s, r] = gateway->Reconnection().ReplacedBytes();
            sent += s;
            received += r;
        }
    }
    return {sent, received};
}

// Adds three separate groups: 30 bytes pending, 100 landed and 20 on a live connection give 150.
// The Connected test leaves out closed networks, whose last counts LandBytes has already added.
std::int64_t BelunGateway::TotalSentBytes() const {
    std::int64_t total = PendingReplacedBytes().first;
    for (auto v : sentBytes_) total += v;
    for (const auto& network : networks_)
        if (network && network->Connected()) total += network->SentBytes();
    return total;
}

std::int64_t BelunGateway::TotalReceiveBytes() const {
    std::int64_t total = PendingReplacedBytes().second;
    for (auto v : receiveBytes_) total += v;
    for (const auto& network : networks_)
        if (network && network->Connected()) total += network->ReceiveBytes();
    return total;
}

// The handlers capture this, so they must be removed before the gateway is destroyed. Connections
// are not closed here; DisconnectAll does that.
void BelunGateway::Dispose() { subscriptions_.clear(); }

}  // namespace Morvek
