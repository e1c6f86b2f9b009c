// GameSceneView::EffectRecycler: on an effect instance; gives its object back to the effect pool
// lifeTime seconds after the object becomes active (no pool: the object is destroyed).
#pragma once

#include <cstdint>

#include "platform/assets/object_tree.h"
#include "platform/engine/component.h"
#include "resources/i_effect_recycler.h"

namespace GameSceneView {

class EffectRecycler : public engine::Component, public engine::assets::SerializedFields, public IEffectRecycler {
public:
    // Set by the pool on a freshly loaded instance.
    uint32_t effectID = 0;
    float lifeTime = 1;

    void Recyle();
    void setEffectID(uint32_t id) override { effectID = id; }
    void applyFields(const nlohmann::json& fields) override;

protected:
    void onEnable() override;

private:
    engine::Routine recyleLater(float seconds);
};

}  // namespace GameSceneView
