#include "net/gateway/base_reconnected.h"

#include "net/transport/connection_exceptions.h"

namespace Morvek {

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

bool BaseReconnected::Reconnect(std::exception_ptr lastException) {
    lastException_ = lastException;
    if (!network_ || !CanReconnect(lastException)) {
        reconnectingCount_ = 0;
        return false;
    }
    ++reconnectingCount_;
    // The connect below starts the counts of the next connection from zero.
    replacedSent_.fetch_add(network_->SentBytes());
    replacedReceive_.fetch_add(network_->ReceiveBytes());
    network_->Connect(nullptr);
    return true;
}

void BaseReconnected::Reconnected() {
    ReconnectCompleted();
    reconnectingCount_ = 0;
}

}  // namespace Morvek
