// Morvek::Network::NetworkManager: makes networks by kind name through registered makers, keeps
// them by name, ticks them once a frame and reports their creation and release. Kind names are
// trimmed by Extend and Make; Get, IsExists and Release take names exactly. Main thread; the two
// events may be subscribed from any thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "net/rpc/i_network.h"
#include "net/transport/i_tick.h"

namespace Morvek::Network {

using NetworkPtr = std::shared_ptr<API::Network::INetwork>;
using NetworkMaker = std::function<NetworkPtr(const std::string& name, const engine::IPEndPoint& ipEndPoint)>;

class INetworkManager {
public:
    using NetworkEvent = engine::Event<const NetworkPtr&>;
    virtual ~INetworkManager() = default;
    virtual NetworkEvent& OnNetworkCreated() = 0;
    virtual NetworkEvent& OnNetworkDisposed() = 0;
    virtual NetworkPtr Get(const std::string& name) const = 0;
    NetworkPtr operator[](const std::string& name) const { return Get(name); }
    virtual bool IsExists(const std::string& name) const = 0;
    virtual void Release(const std::string& name) = 0;
    virtual NetworkPtr Make(const std::string& extend, const std::optional<engine::IPEndPoint>& ipEndPoint) = 0;
};

class NetworkManager : public INetworkManager, public ITick {
public:
    NetworkEvent& OnNetworkCreated() override { return onNetworkCreated_; }
    NetworkEvent& OnNetworkDisposed() override { return onNetworkDisposed_; }
    NetworkPtr Get(const std::string& name) const override;
    bool IsExists(const std::string& name) const override { return networks_.count(name) != 0; }
    void Release(const std::string& name) override;
    NetworkPtr Make(const std::string& extend, const std::optional<engine::IPEndPoint>& ipEndPoint) override;
    void Extend(const std::string& extend, NetworkMaker maker);
    virtual void Dispose();
    void Tick(float elapseSeconds, float realElapseSeconds) override;

protected:
    virtual void AssertExtendName(const std::string& extend) const;
    virtual std::string FormatExtend(const std::string& extend) const;

private:
    NetworkEvent onNetworkCreated_;
    NetworkEvent onNetworkDisposed_;
    std::map<std::string, NetworkMaker> extends_;
    std::map<std::string, NetworkPtr> networks_;
};

}  // namespace Morvek::Network
