// Field values that templates apply to the components that take them.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "battle/model/pigeon_component.h"
#include "battle/view/effect_recycler.h"
#include "platform/assets/object_tree.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/runtime/errors.h"
#include "resources/effect_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = [] {
        auto& r = engine::ComponentRegistry::instance();
        r.add<PigeonComponent>();
        r.add<GameSceneView::EffectRecycler>();
        r.add<EffectLoader>();
        return true;
    }();
    (void)registered;
    engine::Log::Capture quiet;
    nlohmann::json fields = nlohmann::json::parse(data, data + size, nullptr, false);
    if (fields.is_discarded()) return 0;
    nlohmann::json doc = {{"name", "fuzz"}, {"components", nlohmann::json::array()}};
    for (const char* type : {engine::typeName<PigeonComponent>().c_str(), engine::typeName<GameSceneView::EffectRecycler>().c_str(),
                             engine::typeName<EffectLoader>().c_str()})
        doc["components"].push_back({{"type", type}, {"fields", fields}});
    engine::World world;
    try {
        auto node = engine::assets::ObjectNode::fromJson(doc);
        engine::assets::instantiateNode(node, nullptr);
        world.step(0.1);
    } catch (const engine::FormatError&) {
    }
    return 0;
}
