// Field values that templates apply to the components that take them.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "battle/model/pigeon_component.h"
#include "battle/view/camera_ctrl.h"
#include "battle/view/effect_recycler.h"
#include "battle/view/test_dot.h"
#include "battle/view/view_components.h"
#include "platform/assets/object_tree.h"
#include "platform/engine/animator.h"
#include "platform/engine/collider.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/legacy_clip_player.h"
#include "platform/engine/log.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/world.h"
#include "platform/runtime/errors.h"
#include "resources/effect_loader.h"

// Parses the input as one JSON value and gives that value as the field set to ten component types
// on a single node, so each type also meets fields meant for the others. Instantiating the node
// applies the fields, and one world step then runs the components with whatever values they took.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The static's initialiser runs once per process, so later inputs reuse the registered types
    // instead of adding them again.
    static const bool registered = [] {
        auto& r = engine::ComponentRegistry::instance();
        r.add<PigeonComponent>();
        r.add<GameSceneView::EffectRecycler>();
        r.add<EffectLoader>();
        GameSceneView::RegisterComponents();
        return true;
    }();
    (void)registered;
    engine::Log::Capture quiet;
    // With exceptions turned off, malformed text comes back as a discarded value. Valid JSON of
    // another shape, such as a bare number or an array, still goes on to the components.
    nlohmann::json fields = nlohmann::json::parse(data, data + size, nullptr, false);
    if (fields.is_discarded()) return 0;
    nlohmann::json doc = {{"name", "fuzz"}, {"components", nlohmann::json::array()}};
    for (const std::string* type :
         {&engine::typeName<PigeonComponent>(), &engine::typeName<GameSceneView::EffectRecycler>(),
          &engine::typeName<EffectLoader>(), &engine::typeName<GameSceneView::CameraCtrl>(),
          &engine::typeName<GameSceneView::TestDot>(), &engine::typeName<engine::Animator>(),
          &engine::typeName<engine::BoxCollider>(), &engine::typeName<engine::SphereCollider>(),
          &engine::typeName<engine::LegacyClipPlayer>(), &engine::typeName<engine::ParticleSystem>()})
        doc["components"].push_back({{"type", *type}, {"fields", fields}});
    engine::World world;
    // Only FormatError counts as a rejected document; another exception type would leave the
    // function and stop the fuzzer.
    try {
        auto node = engine::assets::ObjectNode::fromJson(doc);
        engine::assets::instantiateNode(node, nullptr);
        world.step(0.1);
    } catch (const engine::FormatError&) {}
    return 0;
}
