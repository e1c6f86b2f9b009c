// Morvek::BelunHeartBeat: on receive silence, sends a HeartBeat; from the fourth silent interval
// on, a heartbeat that cannot be sent disconnects (reconnectable), at most MaxDissconnectMinute
// times per fixed window of MaxDissconnectCycle real seconds; the next one is final.
// Main thread (MissHeartBeat runs while the network holds its lock).
#pragma once

#include "net/rpc/plugins.h"
#include "net/transport/i_tick.h"

namespace Morvek {

class BelunHeartBeat final : public API::Network::IHeartBeat, public ITick, public IInitialize {
public:
    void MissHeartBeat(int count) override;
    void Tick(float elapseSeconds, float realElapseSeconds) override;
    void Initialize(API::Network::INetwork& network) override { network_ = &network; }

    int MaxDissconnectMinute = 3;
    float MaxDissconnectCycle = 30.0f;
    bool UseHeatBeat() const { return true; }
    int DissconnectCount() const { return dissconnectCount_; }

private:
    int dissconnectCount_ = 0;
    double timestamp_ = 0;
    API::Network::INetwork* network_ = nullptr;
};

}  // namespace Morvek
