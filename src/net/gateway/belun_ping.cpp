/*
 * Keeps a millisecond clock, sends numbered pings stamped with it and turns a matching answer into
 * a round-trip time. Tick advances the clock, expires the last figure and sends; AcceptPacket
 * matches an answer by pingId_ and stores the figure. A figure of -1 means that none is valid.
 */
#include "net/gateway/belun_ping.h"

#include <cmath>

#include "net/messages/handshake_messages.h"
#include "net/rpc/i_network.h"

namespace Morvek {

BelunPing::BelunPing() : pingPacket_(Ping::Generate()) {}

void BelunPing::Tick(float elapseSeconds, float realElapseSeconds) {
    realSeconds_ += realElapseSeconds;
    // Wraps like the 32-bit value it is sent as.
    const double ms = std::trunc(realSeconds_ * 1000.0);
    timeMillisecond_.store(static_cast<std::int32_t>(static_cast<std::uint32_t>(std::fmod(ms, 4294967296.0))),
                           std::memory_order_relaxed);
    // A read-modify-write: an answer's fresh figure taken meanwhile is not overwritten.
    float left = preservationTime_.load(std::memory_order_relaxed);
    while (!preservationTime_.compare_exchange_weak(left, left - realElapseSeconds, std::memory_order_relaxed)) {}
    // left still holds the value from before the exchange.
    left -= realElapseSeconds;
    if (left <= 0) ping_.store(-1, std::memory_order_relaxed);
    if (!network_ || !network_->Sendable()) return;
    pingTimestamp_ += elapseSeconds;
    if (pingTimestamp_ < pingInterval_.load(std::memory_order_relaxed)) return;
    // The message is packed inside Send, on this thread; the receiving thread reads only pingId_.
    pingPacket_->Id += 1;
    pingPacket_->Timestamp = static_cast<std::uint32_t>(timeMillisecond_.load(std::memory_order_relaxed));
    pingId_.store(pingPacket_->Id, std::memory_order_relaxed);
    // Keeps the overshoot: 5.25 s gathered at an interval of 5 leaves 0.25 for the next ping.
    pingTimestamp_ -= pingInterval_.load(std::memory_order_relaxed);
    network_->Send(engine::Value(pingPacket_));
}

void BelunPing::AcceptPacket(const engine::Value& packet) {
    auto answer = packet.object<Morvek::Ping>();
    if (!answer) return;
    if (answer->Id == pingId_.load(std::memory_order_relaxed)) {
        const auto now = static_cast<std::uint32_t>(timeMillisecond_.load(std::memory_order_relaxed));
        // Unsigned subtraction survives the clock's wrap: sent at 4294967290 and answered at 4
        // gives 10 ms.
        ping_.store(static_cast<std::int32_t>(now - answer->Timestamp), std::memory_order_relaxed);
        preservationTime_.store(2 * pingInterval_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    } else {
        // A late answer to an earlier ping lands here and clears the figure.
        ping_.store(-1, std::memory_order_relaxed);
    }
}

}  // namespace Morvek
