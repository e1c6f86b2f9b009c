// Templates and scenes: malformed documents are refused with FormatError, nothing else; a
// template that parses also instantiates (rect blocks, interface fields, persistent listeners,
// engine and battle view components).
#include "platform/assets/object_tree.h"

#include <cstdint>

#include "battle/view/view_components.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/runtime/errors.h"
#include "platform/ui/ui_components.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Bytes bytes(data, data + size);
    engine::ui::registerComponents();
    GameSceneView::RegisterComponents();
    try {
        auto t = engine::assets::Template::parse("x.prefab", bytes);
        t->root().toJson();
        engine::Log::Capture quiet;
        engine::World world;
        t->instantiate();
        world.step(0.02);
    } catch (const engine::FormatError&) {}
    try {
        engine::assets::SceneAsset::parse("x.unity", bytes);
    } catch (const engine::FormatError&) {}
    return 0;
}
