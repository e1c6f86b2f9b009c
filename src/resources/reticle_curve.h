// ReticleCurve: a data asset of three animation curves. Entries "<name>.asset" of class
// "ReticleCurve" decode into it once registerClass() has run.
#pragma once

#include "platform/engine/animation_curve.h"
#include "resources/config_asset.h"

class ReticleCurve : public ConfigAsset {
public:
    using ConfigAsset::ConfigAsset;

    engine::AnimationCurve add;
    engine::AnimationCurve shrink;
    engine::AnimationCurve attack;

    // Curves the fields lack stay empty; engine::FormatError for a malformed curve.
    void readFields(const nlohmann::json& fields) override;
    static void registerClass() { ConfigAsset::registerClass<ReticleCurve>("ReticleCurve"); }
};
