/*
 * Offers the scene manager a lookup by scene name that walks the loaded archives and returns a
 * builder for the first ".unity" asset that matches and loads.
 */
#include "platform/assets/bundle_scenes.h"

#include "platform/assets/asset_bundle.h"
#include "platform/assets/object_tree.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/world.h"

namespace engine::assets {

namespace {

// "maps/town.unity" gives "town"; only the last extension goes, so "a.b.unity" gives "a.b".
std::string stem(const std::string& assetName) {
    size_t slash = assetName.find_last_of('/');
    std::string file = slash == std::string::npos ? assetName : assetName.substr(slash + 1);
    size_t dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

std::optional<SceneBuilder> find(const std::string& name) {
    for (const auto& bundle : AssetBundle::GetAllLoadedAssetBundles()) {
        if (!bundle || bundle->unloaded()) continue;
        for (const std::string& asset : bundle->GetAllAssetNames()) {
            if (!asset.ends_with(".unity") || stem(asset) != name) continue;
            auto scene = bundle->LoadAsset<SceneAsset>(asset);
            if (!scene) continue;
            // The captured pointer keeps the scene object alive until the builder is gone.
            return SceneBuilder([scene](Scene&) { scene->instantiate(); });
        }
    }
    return std::nullopt;
}

}  // namespace

void BundleScenes::install() {
    // The static's initialiser does the registering, which makes it run once even with concurrent
    // callers.
    static const bool once = (SceneManager::addSceneSource(find), true);
    (void)once;
}

}  // namespace engine::assets
