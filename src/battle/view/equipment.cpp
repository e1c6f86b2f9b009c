/*
 * Ties an item view to its asynchronously loaded model, with a weak reference deciding whether an
 * arriving model still has an owner.
 */
#include "battle/view/equipment.h"

#include "foundation/tdebug.h"
#include "platform/engine/world.h"
#include "resources/model_resource.h"

namespace GameSceneView {

void Equipment::Init(std::uint32_t itemID, std::uint8_t cell, const std::string& model) {
    gridIdx = cell;
    id = itemID;
    // The callback can outlive this component, so it tests this reference instead of using a raw
    // pointer.
    engine::Ref<Equipment> self(this);
    auto arrived = [self, model](engine::GameObject* o) {
        if (!o) return TDebug::logError("loadGameObjectAsync a is null:" + model);
        if (!self) engine::destroy(o);  // picked or cleared before its model came
    };
    ModelResource* loader = ModelResource::instance.get();
    // A missing loader takes the failed-load path and is logged the same way.
    if (!loader) return arrived(nullptr);
    loader->loadGameObjectAsync(model, engine::Ref<engine::Transform>(transform()), arrived);
}

void Equipment::Destroy() {
    if (gameObject()) engine::destroy(gameObject());
}

}  // namespace GameSceneView
