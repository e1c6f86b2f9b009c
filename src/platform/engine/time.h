// engine::Time: the clocks of the current world's frame loop. Sums over the run are double; the
// per-frame deltas are float. Read on the main thread; InvalidOperationError without a world.
#pragma once

#include <cstdint>

namespace engine {

struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    double time = 0;          // scaled seconds since the world began
    double unscaledTime = 0;  // real seconds since the world began
    double fixedTime = 0;     // scaled time of the last fixed step
    int64_t frameCount = 0;   // frames stepped so far (the current frame while stepping)
    bool inFixedStep = false;
};

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float timeScale();
    // Negative scales are refused (ArgumentOutOfRangeError).
    static void setTimeScale(float scale);
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float seconds);
    static double time();
    static double unscaledTime();
    static double realtimeSinceStartup() { return unscaledTime(); }
    static double fixedTime();
    static int64_t frameCount();
};

}  // namespace engine
