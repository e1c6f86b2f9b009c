#include "resources/resource_components.h"

#include <mutex>

#include "platform/engine/component_registry.h"
#include "platform/engine/renderer.h"
#include "platform/ui/ui_components.h"
#include "resources/effect_loader.h"
#include "resources/loading.h"
#include "resources/prefab_lightmap_data.h"

void RegisterResourceComponents() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::ui::registerComponents();  // the loading template's slider and text
        auto& r = engine::ComponentRegistry::instance();
        r.add<PrefabLightmapData>();
        r.add<engine::MeshRenderer>();
        r.add<engine::Terrain>();
        r.add<Loading>();
        // Effect templates carry this component by name; start-up registers the recycler.
        r.add<EffectLoader>("EffectLoader");
    });
}
