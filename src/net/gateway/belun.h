// Morvek::Belun: the client's entry to the game servers. Logs in over HTTP, connects the master
// channel of the gateway to the address the login reply names, relays the gateway's events and
// offers sending, calls and manual connect/disconnect of the other channels. BaseBelun owns the
// message, network and routing services and the once-a-frame step. Construct it on the thread
// that ticks it (the main thread); everything runs there.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "net/gateway/belun_gateway.h"
#include "net/gateway/belun_login.h"
#include "net/gateway/client_token.h"
#include "net/rpc/rpc_launch.h"
#include "net/transport/i_tick.h"
#include "platform/runtime/event.h"

namespace Morvek {

class MsgService;
class NetworkService;
class RoutingService;

class BaseBelun : public ITick {
public:
    BaseBelun();
    ~BaseBelun() override;
    BaseBelun(const BaseBelun&) = delete;
    BaseBelun& operator=(const BaseBelun&) = delete;

    // The services' steps, then the event center's queued events.
    void Tick(float elapseSeconds, float realElapseSeconds) override;
    // Disposes every service in order, even when one fails; the first error is raised after.
    virtual void Dispose();

protected:
    std::shared_ptr<Network::INetworkManager> NetworkManager() const;
    std::vector<std::shared_ptr<ITick>> ticks;
    std::vector<std::function<void()>> disposes;

private:
    std::shared_ptr<MsgService> msgService_;
    std::shared_ptr<NetworkService> networkService_;
    std::shared_ptr<RoutingService> routingService_;
    bool disposed_ = false;
};

// A policy provider for one sub-network channel.
class IBelunSub {
public:
    virtual ~IBelunSub() = default;
    virtual ChannelTypes ChannelType() const = 0;
    virtual std::shared_ptr<API::Network::IAuth> GetAuthPolicy() = 0;
    virtual std::shared_ptr<API::Network::IHeartBeat> GetHeartBeatPolicy() = 0;
};

class Belun final : public BaseBelun {
public:
    Belun();
    ~Belun() override;

    engine::Event<const std::shared_ptr<ClientToken>&> OnLoginSuccess;
    engine::Event<std::exception_ptr> OnLoginFaild;
    engine::Event<std::exception_ptr> OnLogout;
    engine::Event<ChannelTypes> OnConnected;
    engine::Event<ChannelTypes, std::exception_ptr> OnClosed;
    // Held by the gateway.
    engine::Event<ChannelTypes, const engine::IPEndPoint&>& OnConnecting() { return gateway_->OnConnecting; }
    engine::Event<ChannelTypes, std::exception_ptr>& OnReconnecting() { return gateway_->OnReconnecting; }
    engine::Event<ChannelTypes>& OnReconnected() { return gateway_->OnReconnected; }
    engine::Event<ChannelTypes, std::exception_ptr>& OnError() { return gateway_->OnError; }
    engine::Event<ChannelTypes, const engine::Value&>& OnPacket() { return gateway_->OnPacket; }

    std::shared_ptr<ClientToken> Token() const { return loginLauncher_.Token(); }
    bool IsLoggedIn() const { return masterLoggedIn_ && loginLauncher_.IsLoggedIn(); }
    int Ping() const { return gateway_->Ping(); }
    ChannelTypes Focus() const { return gateway_->Focus(); }
    ChannelTypes Master() const { return gateway_->Master; }
    void SetMaster(ChannelTypes type) { gateway_->Master = type; }
    std::int64_t TotalSentBytes() const { return gateway_->TotalSentBytes(); }
    std::int64_t TotalReceiveBytes() const { return gateway_->TotalReceiveBytes(); }
    BelunGateway& Gateway() { return *gateway_; }
    BelunLogin<ClientToken>& LoginLauncher() { return loginLauncher_; }

    void Login(const std::string& host, const std::optional<std::string>& user, const std::optional<std::string>& pass,
               const std::optional<std::string>& channel, const std::optional<engine::Bytes>& data);
    bool Logout(std::exception_ptr ex);

    API::Socket::SendResults Send(const engine::Value& packet) { return Send(Master(), packet); }
    API::Socket::SendResults Send(const engine::Bytes& data, int offset, int count) {
        return Send(Master(), data, offset, count);
    }
    API::Socket::SendResults Send(ChannelTypes type, const engine::Value& packet);
    API::Socket::SendResults Send(ChannelTypes type, const engine::Bytes& data, int offset, int count);
    IRpcLaunch& Rpc(std::string method, engine::ValueList userParams) {
        return Rpc(Master(), std::move(method), std::move(userParams));
    }
    IRpcLaunch& Rpc(ChannelTypes type, std::string method, engine::ValueList userParams);
    void Connect(ChannelTypes type, const engine::IPEndPoint& ipEndPoint, ConnectCallback callback);
    API::Socket::CloseResults Disconnect(ChannelTypes type, std::exception_ptr ex);

    void AddSubNetwork(std::shared_ptr<IBelunSub> sub) { subNetwork_.insert(std::move(sub)); }
    void RemoveSubNetwork(const std::shared_ptr<IBelunSub>& sub) { subNetwork_.erase(sub); }

    // Logs out, then disposes the services in order, all of them even when one fails (the first
    // error is raised after). There are no process-wide pools of pooled objects to clear here.
    void Dispose() override;

private:
    void OnLauncherSuccess(const std::shared_ptr<ClientToken>& token);
    void OnLauncherFaild(std::exception_ptr ex);
    void OnLauncherLogout(std::exception_ptr ex);
    void OnGatewayConnected(ChannelTypes type);
    void OnGatewayClosed(ChannelTypes type, std::exception_ptr ex);
    void ConnectMaster(const engine::IPEndPoint& endPoint);
    void TriggerLoginFaild(std::exception_ptr ex);
    // Login failures the facade finds itself (after the HTTP step): reported, then the launcher's
    // login is ended so that a later Login starts afresh.
    void FailAfterHttp(const std::string& message);
    void AssertManualChannel(ChannelTypes type) const;

    BelunLogin<ClientToken> loginLauncher_;
    engine::Subscriptions launcherSubscriptions_;
    std::unique_ptr<BelunGateway> gateway_;
    bool masterLoggedIn_ = false;
    std::set<std::shared_ptr<IBelunSub>> subNetwork_;
};

}  // namespace Morvek
