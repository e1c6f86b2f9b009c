// engine::AnimationCurve: keyframes (time, value, in and out tangents) evaluated as cubic Hermite
// segments, clamped to the first and last key outside their times.
#pragma once

#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

struct Keyframe {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
    bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are kept sorted by time.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    const std::vector<Keyframe>& keys() const { return keys_; }
    // 0 for a curve without keys.
    float Evaluate(float time) const;

    // {"keys": [{"time": 0, "value": 1, "inTangent": 0, "outTangent": 0}, ...]}; missing members
    // are 0. engine::FormatError for anything else.
    static AnimationCurve fromJson(const nlohmann::json& j);

private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
