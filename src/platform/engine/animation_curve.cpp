/*
 * Builds a curve from keyframes, given directly or as JSON, and evaluates it at a time. fromJson
 * ends in the sorting constructor, and Evaluate relies on that order for its binary search.
 */
#include "platform/engine/animation_curve.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/runtime/errors.h"

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    // Stable, so keys with equal times keep the order they were given in.
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.f;
    // NaN would pass both range tests below and leave hi at the end of the keys.
    if (std::isnan(time)) return keys_.front().value;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // Finds the first key later than time. The tests above place time between the first and last
    // key, so hi and its predecessor both exist.
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *hi;
    const Keyframe& a = *(hi - 1);
    const float dt = b.time - a.time;
    if (!(dt > 0.f)) return b.value;
    // s runs from 0 to 1 within the segment; the tangents are slopes over time, hence the factor
    // dt. With zero tangents and values 0 and 10, s = 0.25 gives 0.15625 * 10 = 1.5625.
    const float s = (time - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * dt * a.outTangent + (-2 * s3 + 3 * s2) * b.value +
           (s3 - s2) * dt * b.inTangent;
}

AnimationCurve AnimationCurve::fromJson(const nlohmann::json& j) {
    if (!j.is_object() || !j.contains("keys") || !j["keys"].is_array())
        throw FormatError("an animation curve is an object with a \"keys\" array");
    std::vector<Keyframe> keys;
    auto num = [](const nlohmann::json& k, const char* name) {
        if (!k.contains(name)) return 0.f;
        const auto& v = k[name];
        if (!v.is_number()) throw FormatError(std::string("keyframe member \"") + name + "\" is not a number");
        // Checked as a double, because converting a value beyond float's range is undefined.
        const double d = v.get<double>();
        if (std::fabs(d) > std::numeric_limits<float>::max())
            throw FormatError(std::string("keyframe member \"") + name + "\" is out of range");
        return static_cast<float>(d);
    };
    for (const auto& k : j["keys"]) {
        if (!k.is_object()) throw FormatError("a keyframe is an object");
        keys.push_back({num(k, "time"), num(k, "value"), num(k, "inTangent"), num(k, "outTangent")});
    }
    return AnimationCurve(std::move(keys));
}

}  // namespace engine
