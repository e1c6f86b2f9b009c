/*
 * Maps an ease id and a progress value to eased progress. ease() checks the id, clamps the
 * progress and settles the custom curve and both exact ends itself, so byId() only sees values
 * strictly between 0 and 1. byId() then picks the tweeny equation, which unit() runs from 0 to 1.
 */
#include "platform/tween/easing.h"

#include <cmath>
#include <cstdint>  // tweeny's headers use the fixed-width types without including it
#include <string>

#include <tweeny/easing.h>

#include "platform/runtime/errors.h"

namespace engine::tween {

namespace {

// tweeny's equations run on the unit range only: its bounce-in drops a non-zero start value.
template <class E>
float unit(const E& e, float t) {
    return e.run(t, 0.f, 1.f);
}

// Ids 1 to 31 have a case each. The fall-through returns t unchanged, which is linear; ease()
// handles id 0 and rejects ids out of range before it gets here.
float byId(int id, float t) {
    using namespace tweeny;
    switch (id) {
        case 1: return unit(easing::linear, t);
        case 2: return unit(easing::sinusoidalIn, t);
        case 3: return unit(easing::sinusoidalOut, t);
        case 4: return unit(easing::sinusoidalInOut, t);
        case 5: return unit(easing::quadraticIn, t);
        case 6: return unit(easing::quadraticOut, t);
        case 7: return unit(easing::quadraticInOut, t);
        case 8: return unit(easing::cubicIn, t);
        case 9: return unit(easing::cubicOut, t);
        case 10: return unit(easing::cubicInOut, t);
        case 11: return unit(easing::quarticIn, t);
        case 12: return unit(easing::quarticOut, t);
        case 13: return unit(easing::quarticInOut, t);
        case 14: return unit(easing::quinticIn, t);
        case 15: return unit(easing::quinticOut, t);
        case 16: return unit(easing::quinticInOut, t);
        case 17: return unit(easing::exponentialIn, t);
        case 18: return unit(easing::exponentialOut, t);
        case 19: return unit(easing::exponentialInOut, t);
        case 20: return unit(easing::circularIn, t);
        case 21: return unit(easing::circularOut, t);
        case 22: return unit(easing::circularInOut, t);
        case 23: return unit(easing::elasticIn, t);
        case 24: return unit(easing::elasticOut, t);
        case 25: return unit(easing::elasticInOut, t);
        case 26: return unit(easing::backIn, t);
        case 27: return unit(easing::backOut, t);
        case 28: return unit(easing::backInOut, t);
        case 29: return unit(easing::bounceIn, t);
        case 30: return unit(easing::bounceOut, t);
        case 31: return unit(easing::bounceInOut, t);
    }
    return t;
}

}  // namespace

float ease(int id, float t, const AnimationCurve* curve) {
    if (!isEaseId(id)) throw ArgumentOutOfRangeError("ease id " + std::to_string(id) + " is not 0-31");
    // Written as a negated test so that NaN, which fails every comparison, also becomes 0.
    if (!(t > 0)) t = 0;
    if (t > 1) t = 1;
    // Comes before the end tests because a custom curve need not start at 0 or finish at 1: its
    // own values at both ends are kept.
    if (id == kEaseCurve) return curve ? curve->Evaluate(t) : t;
    // Several equations miss their ends by a rounding step (expo gives 2^-10 at 0).
    if (t == 0) return 0;
    if (t == 1) return 1;
    return byId(id, t);
}

}  // namespace engine::tween
