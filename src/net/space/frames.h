// Morvek::FrameTime and Morvek::Frames: the client's estimate of the server's frame number
// (30 per second), advanced from real time since the last accepted sync point and unaffected by
// the time scale. Main thread only.
#pragma once

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace Morvek {

struct FrameTime {
    static constexpr int frameRate = 30;
    static constexpr float fixedDeltaTime = 1.0f / static_cast<float>(frameRate);
    static inline std::uint32_t timeStamp = 0;
    static inline float time = 0;
    static inline float syncClockTime = 0;
    static inline std::uint32_t syncClockTimeStamp = 0;

    // Seconds from the sync point to timeStamp; a stamp before it wraps to a large difference.
    static float getTimeByTimeStamp(std::uint32_t timeStamp);
    static float getTimeStampByTime(float time);
};

class Frames : public engine::Component {
public:
    static inline engine::Ref<Frames> inst;

    bool isSyncClock = false;

    // The first stamp after a reset is accepted; later ones only above the current frame number.
    void syncClock(std::uint32_t timeStamp);
    void resetSyncClock();

protected:
    void awake() override;
    void update() override;
};

}  // namespace Morvek
