/*
 * Turns receive silence into heartbeat sends and, once those fail, into counted disconnects;
 * MissHeartBeat spends the count that Tick clears at the end of each window.
 */
#include "net/gateway/belun_heart_beat.h"

#include "net/messages/handshake_messages.h"
#include "net/rpc/i_network.h"
#include "net/transport/connection_exceptions.h"
#include "platform/runtime/value.h"

namespace Morvek {

void BelunHeartBeat::Tick(float, float realElapseSeconds) {
    timestamp_ += realElapseSeconds;
    if (timestamp_ >= MaxDissconnectCycle) {
        dissconnectCount_ = 0;
        timestamp_ = 0;
    }
}

void BelunHeartBeat::MissHeartBeat(int count) {
    if (count < 1 || !network_) return;
    const auto result = network_->Send(engine::Value(HeartBeat::Generate()));
    // A failed send at counts 1 to 3 is tolerated. With the defaults, failed sends from count 4 on
    // disconnect with MissHeartBeatException three times in a window; the fourth passes
    // HeartBeatException to Disconnect instead.
    if (count < 4 || (result != API::Socket::SendResults::Ignore && result != API::Socket::SendResults::Faild)) return;
    if (dissconnectCount_ >= MaxDissconnectMinute) {
        network_->Disconnect(std::make_exception_ptr(
            HeartBeatException("Try to reconnect too many times(>" + std::to_string(MaxDissconnectMinute) + ") in " +
                               engine::Value(MaxDissconnectCycle).toString() + " seconds")));
        return;
    }
    ++dissconnectCount_;
    network_->Disconnect(std::make_exception_ptr(API::Network::MissHeartBeatException()));
}

}  // namespace Morvek
