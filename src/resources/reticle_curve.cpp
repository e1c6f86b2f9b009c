/*
 * Reads three curves from a JSON object; an absent key leaves its curve as it was.
 */
#include "resources/reticle_curve.h"

void ReticleCurve::readFields(const nlohmann::json& fields) {
    if (!fields.is_object()) return;
    for (auto [key, curve] : {std::pair{"add", &add}, std::pair{"shrink", &shrink}, std::pair{"attack", &attack}})
        if (fields.contains(key)) *curve = engine::AnimationCurve::fromJson(fields[key]);
}
