// Morvek::Network::Network: one logical connection over a framing channel, with pluggable
// packing, authentication, heartbeat, reconnection and ping, and request/response calls.
// Whatever happens on the I/O threads becomes a delivery in one queue; Tick drains it on the
// main thread, so every listener and connect callback runs there.
//
// Locks: the send path takes the packer's lock, then the socket's; the network's lock is not
// on it. Deliveries run with no network lock held,
// so a listener may send; the queue has a leaf lock of its own. The receive path gathers the
// packets of one received batch and queues them under that lock once, when the batch ends (or
// before anything else it queues, so that the order holds). The plugins are read without a
// lock. The network must be owned by a std::shared_ptr when connect callbacks are given.
//
// The queue holds at most Options::MaxPendingDeliveries; a packet past that (a main thread that
// stalls under a flood) closes the connection with an OverflowError.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "net/rpc/i_network.h"
#include "net/rpc/plugins.h"
#include "net/rpc/rpc_launch.h"
#include "net/rpc/rpc_record.h"
#include "net/transport/brief_mutex.h"
#include "net/transport/handler_gate.h"
#include "net/transport/i_channel.h"
#include "net/transport/i_tick.h"
#include "platform/runtime/event.h"

namespace Morvek::Network {

class Network : public API::Network::INetwork, public ITick, public std::enable_shared_from_this<Network> {
public:
    enum class DeliveryTypes : std::int32_t {
        ConnectingInline = 0,
        Connecting = 1,
        Connected = 2,
        Closed = 3,
        Reconnecting = 4,
        Reconnected = 5,
        Packet = 6,
        Error = 7,
    };
    struct Delivery {
        struct Details {
            std::function<void()> Action;  // ConnectingInline
            engine::IPEndPoint EndPoint;   // Connecting
            std::exception_ptr Exception;  // Closed, Reconnecting, Error
        };
        DeliveryTypes DeliveryType;
        engine::Value Packet;  // Packet
        // Every other kind's payload, kept apart so that a packet's delivery stays small.
        std::unique_ptr<Details> Rest;

        static Delivery Of(DeliveryTypes type, std::function<void()> action = {}, engine::IPEndPoint endPoint = {},
                           std::exception_ptr exception = {}) {
            return {type, {}, std::make_unique<Details>(Details{std::move(action), std::move(endPoint), exception})};
        }
    };

    struct Options {
        // The RPC time-out used when a record names none, in seconds.
        float RpcTimeout = 3.0f;
        // The bound of the delivery queue.
        std::size_t MaxPendingDeliveries = 10000;
    };

    explicit Network(std::shared_ptr<API::Channel::IChannel> channel);
    Network(std::shared_ptr<API::Channel::IChannel> channel, Options options);
    ~Network() override;
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    ConnectingEvent& OnConnecting() override { return onConnecting_; }
    NetworkEvent& OnConnected() override { return onConnected_; }
    ErrorEvent& OnClosed() override { return onClosed_; }
    ErrorEvent& OnReconnecting() override { return onReconnecting_; }
    NetworkEvent& OnReconnected() override { return onReconnected_; }
    PacketEvent& OnPacket() override { return onPacket_; }
    ErrorEvent& OnError() override { return onError_; }
    // Unlike the others, raised on the thread that queued deliveries (the receive path once per
    // received batch), so that a main loop asleep between ticks may wake for them. Its listeners
    // must not call into the network.
    engine::Event<>& OnDeliveriesQueued() { return onDeliveriesQueued_; }

    std::string Name() const override { return channel_->Name(); }
    bool Connected() const override;
    bool Sendable() const override;
    bool BeConnected() const { return beConnected_.load(); }
    bool Reconnecting() const { return reconnecting_.load(); }
    int Ping() const override;
    std::int64_t SentBytes() const override { return channel_->SentBytes(); }
    std::int64_t ReceiveBytes() const override { return channel_->ReceiveBytes(); }
    API::Channel::IChannel& Channel() { return *channel_; }

    const Options& GetOptions() const { return options_; }
    // The network's clock: the real seconds summed by Tick.
    double Timestamp() const { return timestamp_; }
    std::size_t PendingRpcCount() const { return rpcRecords_.size(); }

    API::Network::INetwork& SetPlugins(std::shared_ptr<IPlugins> plugs) override;
    void SetPacker(std::shared_ptr<API::Network::IPacker> packer);
    void SetAuth(std::shared_ptr<API::Network::IAuth> auth);
    void SetReconnection(std::shared_ptr<API::Network::IReconnection> reconnection);
    void SetHeartBeat(std::shared_ptr<API::Network::IHeartBeat> heartBeat);
    void SetPing(std::shared_ptr<IPing> ping);

    IRpcLaunch& Rpc(std::string method, engine::ValueList userParams) override;
    // The launcher's sender: enters the record, sends its request and returns its wait handle,
    // or fails it with 502 and returns null.
    std::shared_ptr<RpcWaitHandle> Rpc(std::shared_ptr<IRpcRecord> record);

    using INetwork::Send;
    API::Socket::SendResults Send(const engine::Value& packet) override;
    API::Socket::SendResults Send(const std::uint8_t* source, int length, int offset, int count) override;
    API::Socket::SendResults Send(const engine::Bytes& source) override;
    API::Socket::SendResults Send(const engine::Bytes& source, int offset) override;
    void Connect(ConnectCallback callback) override;
    void Connect(const std::optional<engine::IPEndPoint>& ipEndPoint, ConnectCallback callback) override;
    // A close without a reason is the user's: it also ends a reconnection, between two attempts
    // as well.
    API::Socket::CloseResults Disconnect(std::exception_ptr ex) override;

    void Tick(float elapseSeconds, float realElapseSeconds) override;
    // Lets go of the channel's events and runs one last delivery step.
    void Dispose();

private:
    enum Role { PackerRole, AuthRole, ReconnectionRole, HeartBeatRole, PingRole, RoleCount };

    void SubSystemLoop(float elapseSeconds, float realElapseSeconds);
    API::Socket::SendResults SendFrame(const std::uint8_t* source, int length, int offset, int count);
    // SendFrame with the packer's lock held.
    API::Socket::SendResults SendPacked(const std::uint8_t* source, int length, int offset, int count);
    void OnChannelConnecting(const engine::IPEndPoint& endPoint);
    void OnChannelConnected();
    void OnChannelClosed(std::exception_ptr ex);
    void OnChannelMessage(ByteSegment frame);
    // Copies a received frame into bytes, an array taken back from a delivered packet when there is one.
    void ReceivedBytes(ByteSegment frame, engine::Bytes& bytes);
    void OnChannelMissHeatBeat(int count);
    API::Socket::SendResults Authorized(const engine::Value& target);
    void AuthCompletedConnect();
    void AuthFaildConnect(std::exception_ptr ex);
    bool Reconnect(std::exception_ptr ex);
    std::shared_ptr<API::Network::IPacker> AssertPacker() const;
    void EnqueueDelivery(Delivery delivery);
    void EnqueueDelivery(DeliveryTypes type, std::exception_ptr ex);
    void CloseOnOverflow();
    // The connect callback, run as a delivery of the main thread's step; null stays null.
    ConnectCallback DeliveredCallback(ConnectCallback callback);
    // The receive path's packet: queued in place, and the byte arrays of delivered packets are
    // taken back for the next frames.
    template <class P>
    void EnqueuePacket(P&& packet);
    // On the receive path: queues its gathered packets; false when there were none.
    bool FlushReceived();
    void OnChannelReceived();
    void RaiseDeliveriesQueued();
    void RecycleBytes(Delivery& delivery);
    void SyncDeliveryLoop();
    void DeliveryTo(const Delivery& delivery, PacketEvent::Raiser& packets);
    void DeliveryPacket(const engine::Value& packet, PacketEvent::Raiser& packets);
    bool DeliveryRpc(const engine::Value& packet);
    void DeliveryClosed(std::exception_ptr ex);
    void DeliveryError(std::exception_ptr ex);
    void FaildAllRpc();
    void RpcRequestsLoop();

    // The plugins as one value, replaced whole when a role changes: a frame reads them once.
    struct Plugins {
        std::shared_ptr<API::Network::IPacker> packer;
        std::shared_ptr<API::Network::IAuth> auth;
        std::shared_ptr<API::Network::IReconnection> reconnection;
        std::shared_ptr<API::Network::IHeartBeat> heartBeat;
        std::shared_ptr<IPing> ping;
        std::array<std::shared_ptr<ITick>, RoleCount> ticks;
        std::shared_ptr<RpcLaunch> rpcLaunch;
    };
    std::shared_ptr<const Plugins> plugins() const { return plugins_.load(std::memory_order_acquire); }
    template <class F>
    void updatePlugins(F change);
    // A path's own copy of the plugins, taken again only when they changed, so that a frame
    // touches no counter that the other thread writes. Each copy has one user at a time.
    struct PluginsCache {
        std::uint64_t version = 0;
        std::shared_ptr<const Plugins> plugins;
    };
    const Plugins& cached(PluginsCache& cache) const {
        const auto version = pluginsVersion_.load(std::memory_order_acquire);
        if (!cache.plugins || cache.version != version) [[unlikely]]
            refresh(cache, version);
        return *cache.plugins;
    }
    void refresh(PluginsCache& cache, std::uint64_t version) const;

    ConnectingEvent onConnecting_;
    NetworkEvent onConnected_;
    ErrorEvent onClosed_;
    ErrorEvent onReconnecting_;
    NetworkEvent onReconnected_;
    PacketEvent onPacket_;
    ErrorEvent onError_;
    engine::Event<> onDeliveriesQueued_;

    const Options options_;
    std::shared_ptr<API::Channel::IChannel> channel_;
    ITick* channelTick_ = nullptr;  // the channel's own step, when it has one
    // Ordered by id; touched on the main thread only.
    std::map<std::int32_t, std::shared_ptr<IRpcRecord>> rpcRecords_;
    std::atomic<bool> beConnected_{false};
    std::atomic<bool> reconnecting_{false};
    std::atomic<bool> userClosed_{false};

    std::mutex pluginsMu_;  // serialises the changes
    std::atomic<std::shared_ptr<const Plugins>> plugins_{std::make_shared<const Plugins>()};
    std::atomic<std::uint64_t> pluginsVersion_{0};
    PluginsCache sendPlugins_;     // under packerLock_
    PluginsCache receivePlugins_;  // the channel's receives never overlap

    // Its own leaf lock: a frame queued on an I/O thread does not wait for a send of the main thread.
    std::mutex queueMu_;
    std::vector<Delivery> syncDeliveryQueue_;
    // A delivered batch's vector, handed back to the queue so that its room is reused.
    std::vector<Delivery> spareDeliveries_;
    // The packets of the batch being received, the receive path's own; receivingThread_ names
    // its thread while it holds some.
    std::vector<Delivery> receivedDeliveries_;
    std::atomic<std::thread::id> receivingThread_{};
    // Byte arrays of delivered packets, reused for received frames so that a frame does not
    // allocate on the I/O thread and free on the main one. returnedBytes_ is the main thread's,
    // freeBytes_ the receive path's; they change hands through recycledBytes_ under queueMu_.
    static constexpr std::size_t MaxRecycledBytes = 256;
    static constexpr std::size_t MaxRecycledCapacity = 1024;
    std::vector<engine::Bytes> returnedBytes_;
    std::vector<engine::Bytes> recycledBytes_;
    std::vector<engine::Bytes> freeBytes_;
    // Summed over the network's life: double, so that deadlines keep working after days.
    double timestamp_ = 0;
    std::array<std::int32_t, 32> rpcCleaning_{};
    std::atomic<int> missCount_{0};
    mutable std::recursive_mutex syncRoot_;
    // Taken by every send: a pthread mutex would cost more than the rest of the send's locking.
    RecursiveBriefMutex packerLock_;
    engine::Subscriptions subscriptions_;  // on the channel's events
    // Last: it closes first, so a channel event never runs on a network being destroyed.
    HandlerGate gate_;
};

}  // namespace Morvek::Network
