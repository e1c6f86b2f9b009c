/*
 * Gives access to the clock values of the current world, looked up anew on each call so that a
 * change of world takes effect at once. The two setters check their argument before touching the
 * state, so a refused value leaves the old one.
 */
#include "platform/engine/time.h"

#include <cmath>

#include "platform/engine/world.h"
#include "platform/runtime/errors.h"

namespace engine {

namespace {
TimeState& t() { return World::current().time(); }
}  // namespace

float Time::deltaTime() { return t().deltaTime; }
float Time::unscaledDeltaTime() { return t().unscaledDeltaTime; }
float Time::timeScale() { return t().timeScale; }
void Time::setTimeScale(float scale) {
    // Written as !(scale >= 0) because NaN fails every comparison and scale < 0 would let it
    // through. Zero is accepted.
    if (!(scale >= 0) || !std::isfinite(scale)) throw ArgumentOutOfRangeError("time scale must be finite and >= 0");
    t().timeScale = scale;
}
float Time::fixedDeltaTime() { return t().fixedDeltaTime; }
void Time::setFixedDeltaTime(float seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) throw ArgumentOutOfRangeError("fixed time step must be > 0");
    t().fixedDeltaTime = seconds;
}
double Time::time() { return t().time; }
double Time::unscaledTime() { return t().unscaledTime; }
double Time::fixedTime() { return t().fixedTime; }
int64_t Time::frameCount() { return t().frameCount; }

}  // namespace engine
