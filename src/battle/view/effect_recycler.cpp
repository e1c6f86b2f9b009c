#include "battle/view/effect_recycler.h"

#include <cmath>
#include <limits>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "resources/effect_resource.h"

namespace GameSceneView {

void EffectRecycler::onEnable() {
    if (lifeTime > 0 && gameObject()->activeInHierarchy()) startRoutine(recyleLater(lifeTime));
}

engine::Routine EffectRecycler::recyleLater(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    Recyle();
}

void EffectRecycler::Recyle() {
    EffectResource* pool = EffectResource::instance.get();
    if (!pool) return engine::destroy(gameObject());
    if (effectID == 0) {
        engine::Log::error("EffectRecycler effectID == 0 ：" + std::to_string(effectID) + "   name:" + name());
        return engine::destroy(gameObject());
    }
    pool->RecyleEffectGameObject(effectID, gameObject());
}

void EffectRecycler::applyFields(const nlohmann::json& fields) {
    if (auto it = fields.find("effectID"); it != fields.end() && it->is_number_unsigned()) {
        auto v = it->get<uint64_t>();
        if (v <= std::numeric_limits<uint32_t>::max()) effectID = static_cast<uint32_t>(v);
    }
    if (auto it = fields.find("lifeTime"); it != fields.end() && it->is_number()) {
        double v = it->get<double>();
        if (std::isfinite(v) && std::fabs(v) < 1e9) lifeTime = static_cast<float>(v);
    }
}

}  // namespace GameSceneView
