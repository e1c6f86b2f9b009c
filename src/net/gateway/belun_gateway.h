// Morvek::BelunGateway: one network per gateway channel, made through the network manager at
// construction. Installs fresh authentication and heartbeat plugins whenever the login token
// changes, raises the networks' events per channel, keeps the focus network and sums the byte
// counts over connections (replaced ones included). Main thread; events may be subscribed from
// any thread.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "net/gateway/client_token.h"
#include "net/messages/filter_chain.h"
#include "net/rpc/network_manager.h"
#include "net/rpc/plugins.h"
#include "net/transport/channel_types.h"
#include "platform/runtime/event.h"

namespace Morvek {

class BelunGateway {
public:
    static constexpr std::size_t ChannelCount = static_cast<std::size_t>(ChannelTypes::Max);
    using AuthPolicyChain = FilterChain<ChannelTypes, std::shared_ptr<API::Network::IAuth>>;
    using HeartBeatPolicyChain = FilterChain<ChannelTypes, std::shared_ptr<API::Network::IHeartBeat>>;

    explicit BelunGateway(std::shared_ptr<Network::INetworkManager> networkManager);
    virtual ~BelunGateway() { BelunGateway::Dispose(); }
    BelunGateway(const BelunGateway&) = delete;
    BelunGateway& operator=(const BelunGateway&) = delete;

    engine::Event<ChannelTypes, const engine::IPEndPoint&> OnConnecting;
    engine::Event<ChannelTypes> OnConnected;
    engine::Event<ChannelTypes, std::exception_ptr> OnClosed;
    engine::Event<ChannelTypes, std::exception_ptr> OnReconnecting;
    engine::Event<ChannelTypes> OnReconnected;
    engine::Event<ChannelTypes, std::exception_ptr> OnError;
    engine::Event<ChannelTypes, const engine::Value&> OnPacket;

    ChannelTypes Master = ChannelTypes::Gateway;
    static const engine::IPEndPoint& PlaceholderEndPoint();

    // ArgumentError "Invalid channel type [...]" for a channel without a network.
    Network::NetworkPtr Get(ChannelTypes type) const;
    Network::NetworkPtr operator[](ChannelTypes type) const { return Get(type); }
    void DisconnectAll(std::exception_ptr ex);

    std::shared_ptr<ClientToken> Token() const { return token_; }
    // A different token object is stored and refreshes every network's plugins.
    void SetToken(std::shared_ptr<ClientToken> token);
    void TokenRefresh(const std::shared_ptr<ClientToken>& token);

    void AddAuthPolicy(AuthPolicyChain::Filter policy) { AuthPolicy.Add(std::move(policy)); }
    void AddHeartBeatPolicy(HeartBeatPolicyChain::Filter policy) { HeartBeatPolicy.Add(std::move(policy)); }

    virtual ChannelTypes NetworkToTypes(const API::Network::INetwork* network) const;
    virtual std::shared_ptr<API::Network::IAuth> GetNetworkAuth(ChannelTypes type,
                                                                const std::shared_ptr<ClientToken>& token);
    virtual std::shared_ptr<API::Network::IHeartBeat> GetNetworkHeartBeat(ChannelTypes type,
                                                                          const std::shared_ptr<ClientToken>& token);
    virtual bool IsNullAuthNetwork(const API::Network::INetwork&) const { return false; }

    int Ping() const;
    ChannelTypes Focus() const { return NetworkToTypes(focusNetwork_.get()); }
    Network::NetworkPtr FocusNetwork() const { return focusNetwork_; }
    std::int64_t TotalSentBytes() const;
    std::int64_t TotalReceiveBytes() const;

    virtual void Dispose();

    AuthPolicyChain AuthPolicy;
    HeartBeatPolicyChain HeartBeatPolicy;

private:
    void MakeNetworks();
    void RefreshPlugins(const Network::NetworkPtr& network, const std::shared_ptr<ClientToken>& token);
    void RefreshFocus();
    void LandBytes(API::Network::INetwork& network, bool closed);
    std::pair<std::int64_t, std::int64_t> PendingReplacedBytes() const;

    std::shared_ptr<Network::INetworkManager> networkManager_;
    std::array<Network::NetworkPtr, ChannelCount> networks_{};
    std::array<std::int64_t, ChannelCount> sentBytes_{};
    std::array<std::int64_t, ChannelCount> receiveBytes_{};
    Network::NetworkPtr focusNetwork_;
    std::shared_ptr<ClientToken> token_;
    engine::Subscriptions subscriptions_;
};

}  // namespace Morvek
