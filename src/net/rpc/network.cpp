/*
 * Runs one logical connection over a channel: channel events, on whatever thread raises them,
 * become queued deliveries, and Tick hands these to the listeners. Received packets are gathered
 * without a lock and moved to the queue in batches, ahead of later events from the same thread, so
 * their order holds. The plugins sit in a table that is replaced as a whole, which lets a thread
 * work on a snapshot. syncRoot_ covers changes of the connection state, queueMu_ the queue, and
 * packerLock_ packing together with sending. Pending calls belong to the main thread. Without Tick
 * nothing reaches the listeners, apart from a last round in Dispose.
 */
#include "net/rpc/network.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/runtime/errors.h"

namespace Morvek::Network {

using API::Network::RpcStatesCode;
using API::Socket::SendResults;

namespace {

// The handshake's failure with the error that caused it kept as the nested exception.
class NestedCredentialError : public engine::InvalidCredentialError, public std::nested_exception {
public:
    // The nested_exception base captures the exception being handled, so this has to be
    // constructed inside a catch block to keep the cause.
    explicit NestedCredentialError(const std::string& message) : engine::InvalidCredentialError(message) {}
};

std::string deliveryName(Network::DeliveryTypes type) { return std::to_string(static_cast<int>(type)); }

}  // namespace

Network::Network(std::shared_ptr<API::Channel::IChannel> channel) : Network(std::move(channel), Options{}) {}

Network::Network(std::shared_ptr<API::Channel::IChannel> channel, Options options)
    : options_(options), channel_(std::move(channel)) {
    if (!channel_) throw engine::ArgumentNullError("Param [channel] cannot be null");
    syncDeliveryQueue_.reserve(32);
    // Null when the channel needs no tick. The bare pointer stays valid because channel_ owns the
    // object.
    channelTick_ = dynamic_cast<ITick*>(channel_.get());
    using API::Channel::IChannel;
    // The handlers capture a bare this, so each one is wrapped in the gate that the destructor
    // closes.
    auto subscribe = [this](auto& event, auto handler) { subscriptions_.add(event, gate_.wrap(std::move(handler))); };
    subscribe(channel_->OnMessage(), [this](IChannel&, ByteSegment frame) { OnChannelMessage(frame); });
    subscribe(channel_->OnConnecting(), [this](IChannel&, const engine::IPEndPoint& ep) { OnChannelConnecting(ep); });
    subscribe(channel_->OnConnected(), [this](IChannel&) { OnChannelConnected(); });
    subscribe(channel_->OnClosed(), [this](IChannel&, std::exception_ptr ex) { OnChannelClosed(ex); });
    subscribe(channel_->OnError(),
              [this](IChannel&, std::exception_ptr ex) { EnqueueDelivery(DeliveryTypes::Error, ex); });
    subscribe(channel_->OnMissHeartBeat(), [this](IChannel&, int count) { OnChannelMissHeatBeat(count); });
    subscribe(channel_->OnReceived(), [this](IChannel&) { OnChannelReceived(); });
}

Network::~Network() {
    // The gate and the subscriptions go before the members that the handlers use are destroyed.
    gate_.close();
    subscriptions_.clear();
}

bool Network::Connected() const {
    // One snapshot serves the test and the use, so a plugin replaced in between cannot turn the
    // pointer null.
    const auto p = plugins();
    return channel_->Connected() && (!p->auth || p->auth->Authenticated());
}

bool Network::Sendable() const {
    const auto p = plugins();
    return channel_->Connected() && (!p->auth || p->auth->Sendable());
}

int Network::Ping() const {
    auto ping = plugins()->ping;
    if (!ping) throw engine::NotSupportedError("You must set plugin [IPing] first");
    return ping->Ping();
}

// --- plugins -------------------------------------------------------------------------------

API::Network::INetwork& Network::SetPlugins(std::shared_ptr<IPlugins> plugs) {
    // Runs before the roles are installed, so the plugin knows its network before other threads
    // can reach it through the table.
    if (auto init = std::dynamic_pointer_cast<IInitialize>(plugs)) init->Initialize(*this);
    if (auto p = std::dynamic_pointer_cast<API::Network::IPacker>(plugs)) SetPacker(p);
    if (auto p = std::dynamic_pointer_cast<API::Network::IAuth>(plugs)) SetAuth(p);
    if (auto p = std::dynamic_pointer_cast<API::Network::IReconnection>(plugs)) SetReconnection(p);
    if (auto p = std::dynamic_pointer_cast<API::Network::IHeartBeat>(plugs)) SetHeartBeat(p);
    if (auto p = std::dynamic_pointer_cast<IPing>(plugs)) SetPing(p);
    return *this;
}

// Copies the table, changes the copy and publishes it, so that readers never see half a change.
// The mutex keeps two writers from both starting at the same table and losing one change.
template <class F>
void Network::updatePlugins(F change) {
    std::lock_guard lock(pluginsMu_);
    auto next = std::make_shared<Plugins>(*plugins_.load());
    change(*next);
    plugins_.store(std::move(next), std::memory_order_release);
    // Raised after the table is stored: a reader that sees the new version also finds the new
    // table.
    pluginsVersion_.fetch_add(1, std::memory_order_release);
}

// The version is passed in rather than read here, so the cache records the one its caller
// compared.
void Network::refresh(PluginsCache& cache, std::uint64_t version) const {
    cache.plugins = plugins();
    cache.version = version;
}

void Network::SetPacker(std::shared_ptr<API::Network::IPacker> packer) {
    // Built before the update, so the table receives the packer and its launch together.
    auto launch = std::make_shared<RpcLaunch>(
        packer, [this](std::shared_ptr<IRpcRecord> record) { return Rpc(std::move(record)); });
    updatePlugins([&](Plugins& p) {
        // The cast comes before the move on the next line, which empties packer. The other setters
        // keep the same order.
        p.ticks[PackerRole] = std::dynamic_pointer_cast<ITick>(packer);
        p.packer = std::move(packer);
        p.rpcLaunch = std::move(launch);
    });
}

void Network::SetAuth(std::shared_ptr<API::Network::IAuth> auth) {
    updatePlugins([&](Plugins& p) {
        p.ticks[AuthRole] = std::dynamic_pointer_cast<ITick>(auth);
        p.auth = std::move(auth);
    });
}

void Network::SetReconnection(std::shared_ptr<API::Network::IReconnection> reconnection) {
    updatePlugins([&](Plugins& p) {
        p.ticks[ReconnectionRole] = std::dynamic_pointer_cast<ITick>(reconnection);
        p.reconnection = std::move(reconnection);
    });
}

void Network::SetHeartBeat(std::shared_ptr<API::Network::IHeartBeat> heartBeat) {
    updatePlugins([&](Plugins& p) {
        p.ticks[HeartBeatRole] = std::dynamic_pointer_cast<ITick>(heartBeat);
        p.heartBeat = std::move(heartBeat);
    });
}

void Network::SetPing(std::shared_ptr<IPing> ping) {
    updatePlugins([&](Plugins& p) {
        p.ticks[PingRole] = std::dynamic_pointer_cast<ITick>(ping);
        p.ping = std::move(ping);
    });
}

// Returns a shared pointer, so the packer outlives the caller's use of it even when it is replaced
// meanwhile.
std::shared_ptr<API::Network::IPacker> Network::AssertPacker() const {
    auto packer = plugins()->packer;
    if (!packer) throw engine::NotSupportedError("Object Packet is not enabled");
    return packer;
}

// --- sending -------------------------------------------------------------------------------

IRpcLaunch& Network::Rpc(std::string method, engine::ValueList userParams) {
    AssertPacker();
    // SetPacker installs the launch in the same update as the packer, so a packer found above
    // means there is a launch.
    auto launch = plugins()->rpcLaunch;
    return launch->Reset(std::move(method), std::move(userParams));
}

SendResults Network::Send(const engine::Value& packet) {
    // Outside the try: a missing packer is thrown to the caller, whereas later failures become an
    // Error delivery and Faild.
    auto packer = AssertPacker();
    try {
        // Held until the channel has taken the frame, because the frame lies in the packer's
        // buffer and the next Packed overwrites it. The lock is released before the catch block
        // queues the error.
        std::lock_guard lock(packerLock_);
        ByteSegment frame = packer->Packed(packet);
        return SendPacked(frame.Array.data(), frame.ArrayLength(), frame.Offset, frame.Count);
    } catch (...) {
        EnqueueDelivery(DeliveryTypes::Error, std::current_exception());
        return SendResults::Faild;
    }
}

SendResults Network::Send(const std::uint8_t* source, int length, int offset, int count) {
    if (!source) return SendResults::Ignore;  // the null array
    return SendFrame(source, length, offset, count);
}

SendResults Network::SendFrame(const std::uint8_t* source, int length, int offset, int count) {
    // The packer's lock also guards the channel's one copy buffer against the handshake.
    std::lock_guard packing(packerLock_);
    return SendPacked(source, length, offset, count);
}

// The caller holds packerLock_, which also protects the sendPlugins_ cache.
SendResults Network::SendPacked(const std::uint8_t* source, int length, int offset, int count) {
    const auto& auth = cached(sendPlugins_).auth;
    // Refused quietly: the result is Ignore and no Error is queued.
    if (auth && !auth->Sendable()) return SendResults::Ignore;
    return channel_->Send(source, length, offset, count);
}

SendResults Network::Send(const engine::Bytes& source) {
    // Goes past the null test of the pointer overload, because an empty array's data() may be null
    // without being the null array.
    return SendFrame(source.data(), static_cast<int>(source.size()), 0, static_cast<int>(source.size()));
}

SendResults Network::Send(const engine::Bytes& source, int offset) {
    const int n = static_cast<int>(source.size());
    // For 10 bytes and offset 4 the count is 6.
    return SendFrame(source.data(), n, offset, n - offset);
}

// Sends what the auth plugin hands over during the handshake. It leaves out the Sendable test that
// SendPacked makes, since authentication is still under way, and lets failures propagate to the
// plugin instead of queueing them.
SendResults Network::Authorized(const engine::Value& target) {
    if (target.isNil()) return SendResults::Ignore;
    if (target.is<engine::Bytes>()) {
        std::lock_guard lock(packerLock_);
        return channel_->Send(target.as<engine::Bytes>());
    }
    auto packer = AssertPacker();
    std::lock_guard lock(packerLock_);
    ByteSegment frame = packer->Packed(target);
    return channel_->Send(frame.Array.data(), frame.ArrayLength(), frame.Offset, frame.Count);
}

// --- connecting ----------------------------------------------------------------------------

API::Socket::CloseResults Network::Disconnect(std::exception_ptr ex) {
    // An error closes just the channel; OnChannelClosed then decides whether to reconnect.
    if (ex) return channel_->Disconnect(ex);
    // Set before anything closes, so that a close event arriving meanwhile finds it and
    // Reconnect() refuses.
    userClosed_.store(true);
    if (auto reconnection = plugins()->reconnection) reconnection->Cancel();
    const auto result = channel_->Disconnect(nullptr);
    if (result == API::Socket::CloseResults::BeClosed) {
        // Between two attempts nothing is open: the reconnection ends here.
        std::lock_guard lock(syncRoot_);
        // The exchange tells whether a reconnection was still pending, so its end is announced
        // once.
        if (reconnecting_.exchange(false)) {
            beConnected_.store(false);
            EnqueueDelivery(DeliveryTypes::Closed, nullptr);
        }
    }
    return result;
}

void Network::Connect(ConnectCallback callback) {
    // Allows reconnections again after an earlier close by the user.
    userClosed_.store(false);
    channel_->Connect(DeliveredCallback(std::move(callback)));
}

void Network::Connect(const std::optional<engine::IPEndPoint>& ipEndPoint, ConnectCallback callback) {
    userClosed_.store(false);
    channel_->Connect(ipEndPoint, DeliveredCallback(std::move(callback)));
}

// Wraps the callback so that it runs from the queue and not on the channel's thread. The wrapper
// holds the network weakly: it does not keep the network alive, and a result that arrives after
// its end is dropped.
ConnectCallback Network::DeliveredCallback(ConnectCallback callback) {
    if (!callback) return nullptr;
    std::weak_ptr<Network> weak = weak_from_this();
    if (weak.expired()) throw engine::InvalidOperationError("Network must be owned by a shared_ptr");
    return [weak, callback = std::move(callback)](ConnectResults result, std::exception_ptr ex) {
        auto self = weak.lock();
        if (!self) return;
        auto run = [callback, result, ex] { callback(result, ex); };
        self->EnqueueDelivery(Delivery::Of(DeliveryTypes::ConnectingInline, std::move(run)));
    };
}

// --- channel events (on the thread that raised them) ---------------------------------------

void Network::OnChannelConnecting(const engine::IPEndPoint& endPoint) {
    // The attempts of a reconnection are not announced.
    if (!beConnected_.load()) EnqueueDelivery(Delivery::Of(DeliveryTypes::Connecting, {}, endPoint));
}

// Without an auth plugin the connection is complete at once. Otherwise the plugin sends through
// the first function and reports the outcome through one of the other two.
void Network::OnChannelConnected() {
    auto auth = plugins()->auth;
    if (!auth) return AuthCompletedConnect();
    auth->Authorized([this](const engine::Value& target) { return Authorized(target); },
                     [this] { AuthCompletedConnect(); }, [this](std::exception_ptr ex) { AuthFaildConnect(ex); });
}

void Network::AuthCompletedConnect() {
    std::exception_ptr error;
    {
        std::lock_guard lock(syncRoot_);
        missCount_ = 0;
        // Stays true during a reconnection. That silences OnChannelConnecting and lets Reconnect()
        // tell a lost connection from one that was never completed.
        beConnected_.store(true);
        if (reconnecting_.load()) {
            try {
                if (auto r = plugins()->reconnection) r->Reconnected();
            } catch (...) {
                // Kept until the state is settled and the event queued; rethrown after the lock is
                // released.
                error = std::current_exception();
            }
            reconnecting_.store(false);
            EnqueueDelivery(Delivery::Of(DeliveryTypes::Reconnected));
        } else {
            EnqueueDelivery(Delivery::Of(DeliveryTypes::Connected));
        }
    }
    if (error) std::rethrow_exception(error);
}

// Passes a credential error on unchanged and wraps other errors in one. The reason is thus never
// null, so Disconnect does not take this for a close by the user.
void Network::AuthFaildConnect(std::exception_ptr ex) {
    std::exception_ptr reason;
    try {
        if (ex) std::rethrow_exception(ex);
        // A null ex is given an error of its own, which the second handler then wraps as the
        // cause.
        throw engine::Error("Network authentication failed");
    } catch (const engine::InvalidCredentialError&) {
        reason = ex;
    } catch (...) {
        reason = std::make_exception_ptr(NestedCredentialError("Network authentication failed"));
    }
    Disconnect(reason);
}

void Network::OnChannelClosed(std::exception_ptr ex) {
    std::lock_guard lock(syncRoot_);
    // When the plugin takes over, no Closed event is queued and beConnected_ stays set.
    if (Reconnect(ex)) {
        missCount_ = 0;
        return;
    }
    beConnected_.store(false);
    reconnecting_.store(false);
    EnqueueDelivery(DeliveryTypes::Closed, ex);
}

// Called with syncRoot_ held. Refuses without a plugin, before a connection was completed, or
// after the user closed.
bool Network::Reconnect(std::exception_ptr ex) {
    auto reconnection = plugins()->reconnection;
    if (!reconnection || !beConnected_.load() || userClosed_.load()) return false;
    // The plugin starts the new attempt from inside this call.
    reconnecting_.store(reconnection->Reconnect(ex));
    if (reconnecting_.load()) EnqueueDelivery(DeliveryTypes::Reconnecting, ex);
    return reconnecting_.load();
}

template <class P>
void Network::EnqueuePacket(P&& packet) {
    // The first packet of a batch records the thread, so that EnqueueDelivery can tell when it is
    // called from the receive path.
    if (receivedDeliveries_.empty()) receivingThread_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    receivedDeliveries_.emplace_back(DeliveryTypes::Packet, std::forward<P>(packet));
    // A batch of tiny frames may hold more than the queue takes: the bound is checked as it goes.
    if (receivedDeliveries_.size() >= options_.MaxPendingDeliveries) FlushReceived();
}

void Network::ReceivedBytes(ByteSegment frame, engine::Bytes& bytes) {
    // Swaps in an array that the main thread has finished with, which saves an allocation when its
    // capacity suffices.
    if (!freeBytes_.empty()) {
        bytes.swap(freeBytes_.back());
        freeBytes_.pop_back();
    }
    // A taken-back array usually has the size already: no fill, one copy.
    bytes.resize(static_cast<std::size_t>(frame.Count));
    // An empty array may have a null data(), which memcpy must not be given even for zero bytes.
    if (frame.Count > 0) std::memcpy(bytes.data(), frame.data(), static_cast<std::size_t>(frame.Count));
}

// Runs on the receive path. A frame that cannot be decoded costs one Error event and the
// connection stays open; an exception from the auth or ping plugin closes it.
void Network::OnChannelMessage(ByteSegment frame) {
    const Plugins* p = &cached(receivePlugins_);
    // Without these three plugins nothing has to look at the packet, so the bytes skip the steps
    // below.
    if (!p->packer && !p->auth && !p->ping) {
        // Plain bytes that nothing checks: the packet is made in its queue slot.
        engine::Bytes bytes;
        try {
            ReceivedBytes(frame, bytes);
        } catch (...) {
            EnqueueDelivery(DeliveryTypes::Error, std::current_exception());
            return;
        }
        EnqueuePacket(std::move(bytes));
        return;
    }
    engine::Value packet;
    try {
        if (p->packer) {
            packet = p->packer->Unpacked(frame);
        } else {
            engine::Bytes bytes;
            ReceivedBytes(frame, bytes);
            packet = engine::Value(std::move(bytes));
        }
    } catch (...) {
        EnqueueDelivery(DeliveryTypes::Error, std::current_exception());
        return;
    }
    // Nil means the packer has dealt with the frame itself, as BelunPacker does with the catalogue
    // message.
    if (packet.isNil()) return;
    try {
        if (p->auth && !p->auth->Acceptable(packet)) {
            EnqueuePacket(std::move(packet));
            return;
        }
        if (p->ping) p->ping->AcceptPacket(packet);
    } catch (...) {
        Disconnect(std::current_exception());
        return;
    }
    EnqueuePacket(std::move(packet));
}

// The channel's own count is ignored. missCount_ counts here and returns to 0 when a packet is
// delivered: two misses report 1 and 2, and a miss after the next packet reports 1 again.
void Network::OnChannelMissHeatBeat(int) {
    std::shared_ptr<API::Network::IHeartBeat> heartBeat;
    int missed = 0;
    {
        std::lock_guard lock(syncRoot_);
        const auto p = plugins();
        // Copied out, so that the plugin stays alive for the call after the lock is released.
        heartBeat = p->heartBeat;
        if (!heartBeat || (p->auth && !p->auth->Authenticated()) || !channel_->Connected() || reconnecting_.load())
            return;
        missed = ++missCount_;
    }
    // Outside the network's lock: the plugin sends, and a send takes the packer's lock first.
    heartBeat->MissHeartBeat(missed);
}

// --- the tick and the delivery step (main thread) ------------------------------------------

void Network::Tick(float elapseSeconds, float realElapseSeconds) {
    // The order matters: what the channel raises here can be delivered in the same tick, and
    // responses are delivered before deadlines are checked, so one already queued is handled ahead
    // of its timeout.
    if (channelTick_) channelTick_->Tick(elapseSeconds, realElapseSeconds);
    timestamp_ += realElapseSeconds;
    SubSystemLoop(elapseSeconds, realElapseSeconds);
    SyncDeliveryLoop();
    RpcRequestsLoop();
}

void Network::SubSystemLoop(float elapseSeconds, float realElapseSeconds) {
    // Holding the snapshot lets a plugin's Tick replace plugins without changing the array being
    // walked.
    const auto p = plugins();
    for (auto& t : p->ticks)
        if (t) t->Tick(elapseSeconds, realElapseSeconds);
}

void Network::EnqueueDelivery(Delivery delivery) {
    // From the receive path its gathered packets go first, so that they keep their place.
    if (receivingThread_.load(std::memory_order_relaxed) == std::this_thread::get_id()) FlushReceived();
    bool queued = false;
    {
        std::lock_guard lock(queueMu_);
        // Events that end or begin a connection are always kept; packets only up to the bound.
        const bool kept = delivery.DeliveryType != DeliveryTypes::Packet;
        if (kept || syncDeliveryQueue_.size() < options_.MaxPendingDeliveries) {
            syncDeliveryQueue_.push_back(std::move(delivery));
            queued = true;
        }
    }
    // Called without queueMu_, because closing queues further deliveries that need that lock.
    if (!queued) return CloseOnOverflow();
    RaiseDeliveriesQueued();
}

void Network::EnqueueDelivery(DeliveryTypes type, std::exception_ptr ex) {
    EnqueueDelivery(Delivery::Of(type, {}, {}, ex));
}

// Moves the gathered packets into the queue under one lock. Returns true when there were some,
// including when part of them did not fit.
bool Network::FlushReceived() {
    if (receivedDeliveries_.empty()) return false;
    bool overflow = false;
    {
        std::lock_guard lock(queueMu_);
        auto& queue = syncDeliveryQueue_;
        // With a bound of 100, 98 queued and 5 gathered, room is 2: two packets are moved, three
        // are dropped and the connection is closed.
        const std::size_t room =
            queue.size() < options_.MaxPendingDeliveries ? options_.MaxPendingDeliveries - queue.size() : 0;
        overflow = receivedDeliveries_.size() > room;
        if (queue.empty() && !overflow) {
            // The main thread has taken everything: the batch becomes the queue.
            queue.swap(receivedDeliveries_);
        } else {
            const auto take = static_cast<std::ptrdiff_t>(std::min(room, receivedDeliveries_.size()));
            queue.insert(queue.end(), std::make_move_iterator(receivedDeliveries_.begin()),
                         std::make_move_iterator(receivedDeliveries_.begin() + take));
        }
        // Collects the arrays handed back by the main thread while the lock is held anyway.
        if (freeBytes_.empty()) freeBytes_.swap(recycledBytes_);
    }
    // Empties moved and dropped packets alike, and comes before CloseOnOverflow, whose deliveries
    // would otherwise flush them again.
    receivedDeliveries_.clear();
    receivingThread_.store(std::thread::id(), std::memory_order_relaxed);
    if (overflow) CloseOnOverflow();
    return true;
}

void Network::OnChannelReceived() {
    // Signals once for the whole batch instead of once per packet.
    if (FlushReceived()) RaiseDeliveriesQueued();
}

// The handlers run on the thread that queued the delivery, not in Tick.
void Network::RaiseDeliveriesQueued() {
    if (onDeliveriesQueued_.empty()) return;
    try {
        onDeliveriesQueued_();
    } catch (...) {}  // a waker's failure must not stop the receive path; the next Tick still delivers
}

void Network::CloseOnOverflow() {
    // The error is not null, so this does not count as the user's close and a reconnection may
    // follow.
    Disconnect(std::make_exception_ptr(engine::OverflowError(
        "Delivery queue is full (" + std::to_string(options_.MaxPendingDeliveries) + "): the connection is closed")));
}

// Takes back the byte array of a delivered packet for ReceivedBytes. The two limits, on the number
// of arrays and on the capacity of one, keep a burst or a huge frame from holding on to memory.
inline void Network::RecycleBytes(Delivery& delivery) {
    if (delivery.DeliveryType != DeliveryTypes::Packet || returnedBytes_.size() >= MaxRecycledBytes) return;
    auto* bytes = delivery.Packet.mutableIf<engine::Bytes>();
    if (!bytes || bytes->capacity() == 0 || bytes->capacity() > MaxRecycledCapacity) return;
    returnedBytes_.push_back(std::move(*bytes));
}

// Each batch is taken out under the lock and delivered without it: a listener that sends takes
// the packer's lock and then the network's, as every send does.
void Network::SyncDeliveryLoop() {
    // Goes round until the queue is empty, so deliveries that listeners queue meanwhile are
    // handled in the same call.
    for (;;) {
        std::vector<Delivery> batch;
        {
            std::lock_guard lock(queueMu_);
            if (syncDeliveryQueue_.empty()) return;
            batch.swap(syncDeliveryQueue_);
            // The first swap leaves the queue without storage; this one gives it the room of an
            // earlier batch.
            syncDeliveryQueue_.swap(spareDeliveries_);
        }
        PacketEvent::Raiser packets(onPacket_);
        for (auto& delivery : batch) {
            try {
                if (delivery.DeliveryType == DeliveryTypes::Packet) DeliveryPacket(delivery.Packet, packets);
                else DeliveryTo(delivery, packets);
            } catch (...) {
                std::lock_guard lock(queueMu_);
                // Pushed directly, with no waker raised: the loop comes round again and finds it.
                syncDeliveryQueue_.push_back(Delivery::Of(DeliveryTypes::Error, {}, {}, std::current_exception()));
            }
            RecycleBytes(delivery);
        }
        // Destroys the packets before the lock is taken, so the receive path does not wait for it.
        batch.clear();
        std::lock_guard lock(queueMu_);
        // Handed over when the receive side has taken the previous lot; otherwise the next line
        // frees them.
        if (recycledBytes_.empty()) recycledBytes_.swap(returnedBytes_);
        returnedBytes_.clear();
        if (batch.capacity() > 1024) continue;  // the room of a flood is not kept
        // Keeps whichever storage is larger for a later batch.
        if (batch.capacity() > spareDeliveries_.capacity()) spareDeliveries_.swap(batch);
    }
}

void Network::DeliveryTo(const Delivery& d, PacketEvent::Raiser& packets) {
    switch (d.DeliveryType) {
        case DeliveryTypes::ConnectingInline:
            if (d.Rest->Action) d.Rest->Action();
            return;
        case DeliveryTypes::Connecting: onConnecting_(*this, d.Rest->EndPoint); return;
        case DeliveryTypes::Connected: onConnected_(*this); return;
        case DeliveryTypes::Closed: DeliveryClosed(d.Rest->Exception); return;
        case DeliveryTypes::Reconnecting: onReconnecting_(*this, d.Rest->Exception); return;
        case DeliveryTypes::Reconnected: onReconnected_(*this); return;
        case DeliveryTypes::Packet: DeliveryPacket(d.Packet, packets); return;
        case DeliveryTypes::Error: DeliveryError(d.Rest->Exception); return;
    }
    // The cases above all return, so this is reached only by a value without a case.
    throw engine::Error("Unknow delivery type [" + deliveryName(d.DeliveryType) + "]");
}

void Network::DeliveryPacket(const engine::Value& packet, PacketEvent::Raiser& packets) {
    // The read first avoids an atomic write for each packet when nothing was missed.
    if (missCount_.load(std::memory_order_relaxed) != 0) missCount_.store(0);
    if (DeliveryRpc(packet)) return;
    packets(*this, packet);
}

void Network::DeliveryClosed(std::exception_ptr ex) {
    // Waiting calls fail first, so their callbacks have run before the listeners hear of the
    // close.
    FaildAllRpc();
    onClosed_(*this, ex);
}

// Swallows what a listener throws. Otherwise each throw would queue another Error, and
// SyncDeliveryLoop would not run out.
void Network::DeliveryError(std::exception_ptr ex) {
    try {
        onError_(*this, ex);
    } catch (...) {}
}

// --- request/response calls (main thread) --------------------------------------------------

std::shared_ptr<RpcWaitHandle> Network::Rpc(std::shared_ptr<IRpcRecord> record) {
    AssertPacker();
    // Turns the duration into a deadline on timestamp_: at 100 a timeout of 5 becomes 105, and one
    // of 0 uses RpcTimeout instead.
    record->SetTimeout(timestamp_ + (record->Timeout() > 0 ? record->Timeout() : options_.RpcTimeout));
    // Registered before sending, so a duplicate id throws before anything goes out; the earlier
    // record stays in place.
    if (!rpcRecords_.emplace(record->RpcId(), record).second)
        throw engine::ArgumentError("An item with the same key has already been added. Key: " +
                                    std::to_string(record->RpcId()));
    auto result = Send(record->Packet());
    // Not sent, so no response can come: the record is removed and failed now, and the caller gets
    // null.
    if (result == SendResults::Ignore || result == SendResults::Faild) {
        rpcRecords_.erase(record->RpcId());
        record->Faild(RpcStatesCode::BadGateway);
        return nullptr;
    }
    return std::make_shared<RpcWaitHandle>(record);
}

// True means the packet was a response and is used up, whether or not a call was waiting;
// DeliveryPacket then skips the listeners.
bool Network::DeliveryRpc(const engine::Value& packet) {
    auto response = std::dynamic_pointer_cast<API::Network::IRpcResponse>(packet.object<engine::Object>());
    if (!response) return false;
    auto it = rpcRecords_.find(response->RpcId());
    if (it == rpcRecords_.end()) return true;  // no call waits for it: dropped
    // The copy keeps the record alive whatever its callback does to the map. Finished records are
    // removed later, by RpcRequestsLoop.
    auto record = it->second;
    if (response->ResponseCode() == static_cast<int>(RpcStatesCode::Ok)) record->Success(response->Result());
    else record->Faild(static_cast<RpcStatesCode>(response->ResponseCode()));
    return true;
}

void Network::FaildAllRpc() {
    // A callback may start another call: walk a copy.
    std::vector<std::shared_ptr<IRpcRecord>> records;
    records.reserve(rpcRecords_.size());
    for (auto& [id, r] : rpcRecords_) records.push_back(r);
    for (auto& r : records) r->Faild(RpcStatesCode::Conflict);
}

// Fails calls whose deadline has passed and removes the finished ones. It walks a copy, because a
// callback may start a call and so change the map.
void Network::RpcRequestsLoop() {
    if (rpcRecords_.empty()) return;
    std::vector<std::shared_ptr<IRpcRecord>> records;
    records.reserve(rpcRecords_.size());
    for (auto& [id, r] : rpcRecords_) records.push_back(r);

    std::size_t written = 0;
    auto flush = [&] {
        while (written > 0) {
            auto it = rpcRecords_.find(rpcCleaning_[--written]);
            // Looked up and tested again, since a callback may have changed the map after the id
            // was noted.
            if (it != rpcRecords_.end() && it->second->IsDone()) rpcRecords_.erase(it);
        }
    };
    for (auto& r : records) {
        // The comparison is strict: a deadline of 105 still holds at 105 and fails at the first
        // tick beyond it.
        if (r->Timeout() < timestamp_) r->Faild(RpcStatesCode::RequestTimeout);
        if (!r->IsDone()) continue;
        // The list holds 32 ids: a full list is emptied before the walk goes on.
        if (written == rpcCleaning_.size()) flush();
        rpcCleaning_[written++] = r->RpcId();
    }
    flush();
}

void Network::Dispose() {
    // Unsubscribed first, so the channel adds nothing more, then what is queued is delivered on
    // the calling thread.
    subscriptions_.clear();
    SyncDeliveryLoop();
}

}  // namespace Morvek::Network
