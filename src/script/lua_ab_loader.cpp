/*
 * Opens the script archives in one synchronous pass; without the manifest archive it returns
 * quietly and no script starts.
 */
#include "script/lua_ab_loader.h"

#include <filesystem>

#include "platform/assets/asset_bundle_manifest.h"
#include "platform/engine/game_object.h"
#include "platform/lua/script_file_loader.h"
#include "script/lua_loader.h"

void LuaABLoader::startLoad() { loadBundles(); }

void LuaABLoader::loadBundles() {
    BundlePtr manifestBundle = getAssetbundle("lua/lua");
    if (!manifestBundle) return;
    auto manifest = manifestBundle->LoadAsset<engine::assets::AssetBundleManifest>("AssetBundleManifest");
    if (!manifest) throw engine::InvalidOperationError("the script manifest archive has no AssetBundleManifest");
    LuaLoader* loader = gameObject()->getComponent<LuaLoader>();
    for (const std::string& name : manifest->GetAllAssetBundles()) {
        // An archive that fails to open is skipped. The folder is dropped from the key as well:
        // "net/login.ab" is registered as "login".
        BundlePtr bundle = getAssetbundle("lua/" + name);
        if (bundle && loader)
            lua::ScriptFileLoader::instance().addBundle(std::filesystem::path(name).stem().string(), bundle);
    }
    // Comes after the loop so that scripts start with the archives already registered.
    if (loader) loader->startLua();
}
