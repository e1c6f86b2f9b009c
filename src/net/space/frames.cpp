/*
 * Derives a running frame number from the local clock and the last accepted sync stamp. syncClock
 * sets the base and update advances from it; before the first sync, and again after
 * resetSyncClock, update does nothing.
 */
#include "net/space/frames.h"

#include <cmath>

#include "platform/engine/time.h"

namespace Morvek {

float FrameTime::getTimeByTimeStamp(std::uint32_t ts) {
    const std::uint32_t frames = ts - syncClockTimeStamp;
    return fixedDeltaTime * static_cast<float>(frames);
}

float FrameTime::getTimeStampByTime(float t) { return t / fixedDeltaTime + static_cast<float>(syncClockTimeStamp); }

void Frames::awake() { inst = this; }

void Frames::syncClock(std::uint32_t ts) {
    // The first stamp is taken as it is; later ones count only when ahead of timeStamp, so a late
    // message cannot move the count back.
    if (!isSyncClock) {
        isSyncClock = true;
    } else if (ts <= FrameTime::timeStamp) {
        return;
    }
    FrameTime::syncClockTime = static_cast<float>(engine::Time::realtimeSinceStartup());
    FrameTime::syncClockTimeStamp = ts;
}

void Frames::resetSyncClock() {
    isSyncClock = false;
    FrameTime::timeStamp = 0;
    FrameTime::time = 0;
    FrameTime::syncClockTime = 0;
    FrameTime::syncClockTimeStamp = 0;
}

void Frames::update() {
    if (!isSyncClock) return;
    FrameTime::time = static_cast<float>(engine::Time::realtimeSinceStartup()) - FrameTime::syncClockTime;
    const float frames = FrameTime::time / FrameTime::fixedDeltaTime;
    // Out-of-range floats make the cast undefined; saturate them.
    std::uint32_t advance = 0;
    if (frames >= 4294967295.0f) advance = 0xFFFFFFFFu;
    else if (frames > 0) advance = static_cast<std::uint32_t>(frames);
    // With a stamp of 100, 0.52 seconds elapsed and a fixedDeltaTime of 0.05, frames is about
    // 10.4, the cast drops the fraction and timeStamp becomes 110.
    FrameTime::timeStamp = FrameTime::syncClockTimeStamp + advance;
}

}  // namespace Morvek
