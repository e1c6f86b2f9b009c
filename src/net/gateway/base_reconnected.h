// Morvek::BaseReconnected: decides whether a lost connection is tried again, at most
// MaxReconnectingCount attempts in a row; requested closes, heartbeat give-ups, refused
// credentials and ReconnectedException are final. Runs on the thread the network calls it from.
//
// It also keeps the byte counts of every connection it replaced (read just before the new
// attempt resets them), so that totals over a run can include them.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <utility>

#include "net/rpc/i_network.h"
#include "net/rpc/plugins.h"

namespace Morvek {

class BaseReconnected : public API::Network::IReconnection, public IInitialize {
public:
    void Initialize(API::Network::INetwork& network) override { network_ = &network; }
    bool Reconnect(std::exception_ptr lastException) override;
    void Reconnected() override;

    virtual int MaxReconnectingCount() const { return 3; }
    virtual bool CanReconnect(std::exception_ptr lastException) const;
    virtual void ReconnectCompleted() {}

    std::exception_ptr LastException() const { return lastException_; }
    int ReconnectingCount() const { return reconnectingCount_; }
    // Sent and received bytes of replaced connections since the last call; safe from any thread.
    std::pair<std::int64_t, std::int64_t> TakeReplacedBytes() {
        return {replacedSent_.exchange(0), replacedReceive_.exchange(0)};
    }
    std::pair<std::int64_t, std::int64_t> ReplacedBytes() const { return {replacedSent_.load(), replacedReceive_.load()}; }

private:
    API::Network::INetwork* network_ = nullptr;
    std::exception_ptr lastException_;
    int reconnectingCount_ = 0;
    std::atomic<std::int64_t> replacedSent_{0};
    std::atomic<std::int64_t> replacedReceive_{0};
};

}  // namespace Morvek
