/*
 * Each lost connection enters through Reconnect, which either refuses and clears the schedule, or
 * counts an attempt and connects at once when its delay is zero. A delayed attempt waits in due_
 * until Tick has moved clock_ past it.
 */
#include "net/gateway/base_reconnected.h"

#include <algorithm>

#include "net/transport/connection_exceptions.h"

namespace Morvek {

// Reconnect calls this with mu_ held, so an override must not call ReconnectingCount or
// AttemptScheduled, which lock the same non-recursive mutex.
bool BaseReconnected::CanReconnect(std::exception_ptr lastException) const {
    if (!lastException) return false;
    if (reconnectingCount_ >= MaxReconnectingCount()) return false;
    try {
        std::rethrow_exception(lastException);
    } catch (const HeartBeatException&) {
        return false;
    } catch (const engine::InvalidCredentialError&) {
        return false;
    } catch (const API::Network::ReconnectedException&) {
        return false;
    } catch (...) {
        return true;
    }
}

// Attempts 1 to 5 wait 0, 0.25, 0.5, 1 and 2 seconds. The inner min bounds the shift for large
// attempt numbers.
double BaseReconnected::RetryDelay(int attempt) const {
    if (attempt <= 1) return 0;
    return std::min(0.25 * static_cast<double>(1u << std::min(attempt - 2, 8)), 2.0);
}

int BaseReconnected::ReconnectingCount() const {
    std::lock_guard lock(mu_);
    return reconnectingCount_;
}

bool BaseReconnected::AttemptScheduled() const {
    std::lock_guard lock(mu_);
    return scheduled_;
}

bool BaseReconnected::Reconnect(std::exception_ptr lastException) {
    lastException_ = lastException;
    double delay = 0;
    {
        std::lock_guard lock(mu_);
        // Ends the stability window of the lost connection; otherwise a later Tick would clear the
        // count for it.
        stableFrom_ = -1;
        if (!network_ || !CanReconnect(lastException)) {
            reconnectingCount_ = 0;
            scheduled_ = false;
            return false;
        }
        ++reconnectingCount_;
        delay = RetryDelay(reconnectingCount_);
        scheduled_ = delay > 0;
        due_ = clock_ + delay;
    }
    // The connect starts the counts of the next connection from zero.
    replacedSent_.fetch_add(network_->SentBytes());
    replacedReceive_.fetch_add(network_->ReceiveBytes());
    if (delay <= 0) network_->Connect(nullptr);
    return true;
}

void BaseReconnected::Reconnected() {
    ReconnectCompleted();
    std::lock_guard lock(mu_);
    stableFrom_ = clock_;
}

void BaseReconnected::Cancel() {
    std::lock_guard lock(mu_);
    scheduled_ = false;
    reconnectingCount_ = 0;
    stableFrom_ = -1;
}

void BaseReconnected::Tick(float, float realElapseSeconds) {
    {
        std::lock_guard lock(mu_);
        clock_ += realElapseSeconds;
        if (stableFrom_ >= 0 && clock_ - stableFrom_ >= StableSeconds()) {
            reconnectingCount_ = 0;
            stableFrom_ = -1;
        }
        if (!scheduled_ || clock_ < due_) return;
        // Cleared before Connect, so a failure that re-enters Reconnect can book a new attempt
        // without it being wiped here.
        scheduled_ = false;
    }
    if (network_) network_->Connect(nullptr);
}

}  // namespace Morvek
