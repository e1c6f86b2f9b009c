// Morvek::BelunPing: sends a Ping every PingInterval seconds of scaled time while the network is
// sendable and measures the round trip of the matching answer on its own millisecond clock. A
// figure stays valid for twice the interval of real time.
//
// Threads: Tick on the main thread, AcceptPacket on the receiving thread; the values they share
// are atomic 32-bit values.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "net/rpc/plugins.h"
#include "net/transport/i_tick.h"

namespace Morvek {

class Ping;

class BelunPing final : public IPing, public IInitialize, public ITick {
public:
    BelunPing();
    int Ping() const override { return ping_.load(std::memory_order_relaxed); }
    void AcceptPacket(const engine::Value& packet) override;
    void Initialize(API::Network::INetwork& network) override { network_ = &network; }
    void Tick(float elapseSeconds, float realElapseSeconds) override;

    float PingInterval() const { return pingInterval_.load(std::memory_order_relaxed); }
    void SetPingInterval(float value) {
        pingInterval_.store(value, std::memory_order_relaxed);
        pingTimestamp_ = value;
    }
    std::int32_t TimeMillisecond() const { return timeMillisecond_.load(std::memory_order_relaxed); }
    std::uint32_t PingId() const { return pingId_.load(std::memory_order_relaxed); }

private:
    std::atomic<std::int32_t> ping_{-1};
    std::atomic<float> pingInterval_{5.0f};
    float pingTimestamp_ = 5.0f;
    std::shared_ptr<Morvek::Ping> pingPacket_;
    std::atomic<std::uint32_t> pingId_{0};
    API::Network::INetwork* network_ = nullptr;
    std::atomic<float> preservationTime_{0};
    std::atomic<std::int32_t> timeMillisecond_{0};
    // The millisecond clock is derived from this sum, so truncation does not build up per frame.
    double realSeconds_ = 0;
};

}  // namespace Morvek
