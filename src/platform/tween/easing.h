// engine::tween easing: ids 0-31. 0 is a custom curve (engine::AnimationCurve), 1 linear, then
// in, out and in-out of sine (2-4), quad (5-7), cubic (8-10), quart (11-13), quint (14-16),
// expo (17-19), circ (20-22), elastic (23-25), back (26-28) and bounce (29-31).
#pragma once

#include "platform/engine/animation_curve.h"

namespace engine::tween {

constexpr int kEaseCurve = 0;
constexpr int kEaseLinear = 1;
constexpr int kEaseCount = 32;

inline bool isEaseId(int id) { return id >= 0 && id < kEaseCount; }

// Eased progress of t in [0, 1] (clamped; NaN reads as 0). Ends are exact: 0 at t 0 and 1 at
// t 1 for ids 1-31; id 0 evaluates the curve (null: linear). ArgumentOutOfRangeError for an
// unknown id.
float ease(int id, float t, const AnimationCurve* curve = nullptr);

}  // namespace engine::tween
