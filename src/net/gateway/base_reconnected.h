// Morvek::BaseReconnected: decides whether a lost connection is tried again, at most
// MaxReconnectingCount attempts in a row; requested closes, heartbeat give-ups, refused
// credentials and ReconnectedException are final. The first attempt starts at once, later ones
// after RetryDelay on the plugin's clock (its Tick); the count starts again only once a
// reconnected connection has lasted StableSeconds, so a peer that accepts and then drops every
// connection reaches the limit. Reconnect runs on the thread the network calls it from, Tick
// and Cancel on the main thread; the schedule is under a lock of its own, never held while the
// network is called.
//
// It also keeps the byte counts of every connection it replaced (read just before the new
// attempt resets them), so that totals over a run can include them.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <utility>

#include "net/rpc/i_network.h"
#include "net/rpc/plugins.h"
#include "net/transport/i_tick.h"

namespace Morvek {

class BaseReconnected : public API::Network::IReconnection, public IInitialize, public ITick {
public:
    void Initialize(API::Network::INetwork& network) override { network_ = &network; }
    bool Reconnect(std::exception_ptr lastException) override;
    void Reconnected() override;
    void Cancel() override;
    void Tick(float elapseSeconds, float realElapseSeconds) override;

    virtual int MaxReconnectingCount() const { return 3; }
    // Seconds before attempt n (1-based): none before the first, then doubling from a quarter
    // second up to two.
    virtual double RetryDelay(int attempt) const;
    // A reconnected connection that lasts this long (a heartbeat interval) resets the count.
    virtual double StableSeconds() const { return 3.0; }
    bool AttemptScheduled() const;
    virtual bool CanReconnect(std::exception_ptr lastException) const;
    virtual void ReconnectCompleted() {}

    std::exception_ptr LastException() const { return lastException_; }
    int ReconnectingCount() const;
    // Sent and received bytes of replaced connections since the last call; safe from any thread.
    std::pair<std::int64_t, std::int64_t> TakeReplacedBytes() {
        return {replacedSent_.exchange(0), replacedReceive_.exchange(0)};
    }
    std::pair<std::int64_t, std::int64_t> ReplacedBytes() const {
        return {replacedSent_.load(), replacedReceive_.load()};
    }

private:
    API::Network::INetwork* network_ = nullptr;
    std::exception_ptr lastException_;
    mutable std::mutex mu_;
    int reconnectingCount_ = 0;
    double clock_ = 0;        // summed real seconds of Tick
    bool scheduled_ = false;  // an attempt waits for due_
    double due_ = 0;
    double stableFrom_ = -1;  // when the last reconnection completed; -1 when none is running
    std::atomic<std::int64_t> replacedSent_{0};
    std::atomic<std::int64_t> replacedReceive_{0};
};

}  // namespace Morvek
