/*
 * Loads a map scene from its archives and unloads it again, reporting progress to Lua. A load
 * frees unused assets, reads the manifest, opens the dependencies and then the scene's own
 * archive, and only then starts the engine's scene load, which onSceneProcess follows to its end.
 * curSceneName ties the steps together: loadScene takes its target from it, a finished load stores
 * its name there, and unloadScene and the minimap getters read it.
 */
#include "resources/scene_resource.h"

#include <cctype>

#include "foundation/logic_event.h"
#include "foundation/tdebug.h"
#include "platform/assets/bundle_scenes.h"
#include "platform/engine/application.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/renderer.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/runtime/text.h"
#include "resources/prefab_lightmap_data.h"
#include "resources/resource_components.h"
#include "resources/resource_manager.h"

engine::Ref<SceneResource> SceneResource::instance;

namespace {

void fireProgress(int value) { LogicEvent::fire2Lua("loadMapProgress", {engine::Value(std::int32_t{value})}); }

using engine::text::asciiLower;

}  // namespace

void SceneResource::awake() {
    instance = this;
    // Map scenes come from the archives this loader opens.
    engine::assets::BundleScenes::install();
    RegisterResourceComponents();
}

void SceneResource::load() {}

// Closes the archives and forgets the name but does not unload the engine scene; unloadScene
// returns at once after this, because it finds no name.
void SceneResource::unload(bool flag) {
    curSceneName = "";
    removeAllAssetbundles(flag);
    manifest = nullptr;
}

engine::Routine SceneResource::loadScene() {
    // Kept in a local and then moved, so that co_await holds no temporary call result.
    engine::Routine load = _loadSceneAsync(curSceneName);
    co_await std::move(load);
}

std::string SceneResource::getRoot() { return "Map"; }

FolderABType SceneResource::getFileABType(const std::string& objectPath) {
    // rfind from position 0 is a prefix test, and case matters: "Map/Common/a.prefab" gives
    // Folder, "map/common/a.prefab" gives File.
    return objectPath.rfind("Map/Common/", 0) == 0 ? FolderABType::Folder : FolderABType::File;
}

bool SceneResource::isLowMemory() { return engine::Application::systemMemorySize() <= 1024; }

namespace {

struct AudioListenerSlot {
    SceneResource::AudioListenerHook hook;
};

}  // namespace

void SceneResource::setAudioListenerHook(AudioListenerHook hook) {
    engine::World::current().services().set(AudioListenerSlot{std::move(hook)});
}

// Called after a load and after an unload, each time with this loader's own object; without a hook
// it does nothing.
void SceneResource::attachAudioListener() {
    if (const AudioListenerSlot* slot = engine::findService<AudioListenerSlot>(); slot && slot->hook)
        slot->hook(gameObject());
}

engine::Routine SceneResource::_loadSceneAsync(std::string sceneName) {
    TDebug::logDebug("begin to ResourceManager.instance.removeUnusedAssetsAsync() before loadscene {0}", sceneName);
    // Waits for the release first, so that leftovers are freed before the new map's archives take
    // memory.
    engine::Routine release = ResourceManager::instance()->removeUnusedAssetsAsync();
    co_await std::move(release);

    TDebug::logDebug("begin to load scene:{0}", sceneName);
    const std::string manifestPath = getRoot() + "/" + getRoot();
    BundlePtr manifestBundle = getAssetbundle(manifestPath);
    // A missing archive ends the load here; its open has logged it. The recorded failure is
    // dropped so that a later load tries again.
    if (!manifestBundle) {
        unloadAssetBundle(manifestPath, false);
        co_return;
    }
    manifest = manifestBundle->LoadAsset<engine::assets::AssetBundleManifest>("AssetBundleManifest");
    // The archive is needed for this one asset only; the manifest member keeps the asset for the
    // dependency lookup below.
    unloadAssetBundle(manifestPath, false);
    fireProgress(1);
    if (!manifest) {
        TDebug::logError("manifest is null");
        co_return;
    }

    TDebug::logDebug("begin to load scene dependencies:{0}", sceneName);
    const std::string s = asciiLower(sceneName);
    // The archive path is lower case while the scene keeps its given name: "City01" gives
    // "city01/city01.ab", opened as "Map/city01/city01.ab".
    const std::string ab = s + "/" + s + ".ab";
    for (const std::string& d : manifest->GetAllDependencies(ab)) {
        // Matches by suffix, so "common/shaders.ab" and "x/mapshaders.ab" are both skipped.
        if (d.ends_with("shaders.ab")) continue;
        // A dependency that does not open is logged and the load goes on.
        if (!getAssetbundle("Map/" + d)) TDebug::logError("can not find dependenicyAB:{0}", "Map/" + d);
    }
    fireProgress(2);

    TDebug::logDebug("begin to load scene vantor ab file {0}", sceneName);
    // Must come before LoadSceneAsync, which finds map scenes in opened archives. The returned
    // pointer is not kept here, since the loader's cache holds the archive open.
    if (!getAssetbundle("Map/" + ab)) TDebug::logError("can not find ab:{0}", "Map/" + ab);

    TDebug::logDebug("SceneManager.LoadSceneAsync {0}", sceneName);
    // Additive leaves the scenes already loaded in place, so a previous map goes away only through
    // unloadScene.
    std::shared_ptr<engine::SceneLoadOperation> op =
        engine::SceneManager::LoadSceneAsync(sceneName, engine::LoadSceneMode::Additive);
    if (!op) co_return;

    TDebug::logDebug("recording loading process {0}", sceneName);
    engine::Routine follow = onSceneProcess(op);
    co_await std::move(follow);
    fireProgress(100);

    // The name is stored only when the scene is really there, so a failed load leaves curSceneName
    // as it was.
    if (engine::SceneManager::GetSceneByName(sceneName)) {
        attachAudioListener();
        curSceneName = sceneName;
    }
}

engine::Routine SceneResource::onSceneProcess(std::shared_ptr<engine::SceneLoadOperation> operation) {
    TDebug::logDebug("load scene onSceneProcess");
    if (!operation) co_return;
    // With activation held back, progress stops at kReadDone, which ends the first loop below.
    operation->setAllowSceneActivation(false);
    // Compared in float: the engine holds the progress at its own 0.9.
    while (operation->progress() < engine::SceneManager::kReadDone) {
        // At progress 0.5 this reports 50 on a low-memory device and 35 otherwise. Values from
        // this loop stay below 90 or 63, and the caller reports 100 at the end.
        float factor = isLowMemory() ? 100.0f : 70.0f;
        float value = operation->progress() * factor;
        fireProgress(static_cast<int>(value));
        co_await engine::EndOfFrame{};
    }
    // Has to precede the second wait: isDone cannot turn true while activation is held back.
    operation->setAllowSceneActivation(true);
    while (!operation->isDone()) co_await engine::NextFrame{};
}

engine::Routine SceneResource::unloadScene() {
    if (curSceneName.empty()) co_return;
    engine::Scene* scene = engine::SceneManager::GetSceneByName(curSceneName);
    // When the engine no longer knows the scene, the archives and the name are left untouched.
    if (!scene) co_return;
    std::shared_ptr<engine::SceneUnloadOperation> op = engine::SceneManager::UnloadSceneAsync(scene);
    if (!op) co_return;
    co_await op;
    // Closed only after the unload has finished, because the scene's objects use assets from these
    // archives.
    removeAllAssetbundles(true);
    curSceneName = "";
    attachAudioListener();
}

std::shared_ptr<ResourceLoader::Asset> SceneResource::getMiniMap() {
    // Built from curSceneName, so ask after the load has finished; "City01" gives
    // "Map/City01/minimap.tga".
    return loadResource<Asset>("Map/" + curSceneName + "/minimap.tga");
}

std::shared_ptr<ResourceLoader::Asset> SceneResource::getMiniMapSmall() {
    return loadResource<Asset>("Map/" + curSceneName + "/minimap_small.tga");
}

engine::GameObject* SceneResource::loadSkyBoxPrefab(const std::string& path, engine::Transform* parent) {
    // The path is used as given, whereas LoadGameObjectAsync adds "Map/" and the extension itself.
    std::shared_ptr<engine::assets::Template> t = loadPrefab(path);
    if (!t) return nullptr;
    return t->instantiate(parent);
}

// Both "tree/oak" and "tree/oak.prefab" load "Map/tree/oak.prefab". An empty path is logged and
// the callback is not called; a template that fails to load calls it with null.
void SceneResource::LoadGameObjectAsync(const std::string& path, engine::Transform* parent,
                                        std::function<void(engine::GameObject*)> callback) {
    if (path.empty()) {
        TDebug::logError("LoadGameObjectAsync path is null");
        return;
    }
    if (!callback) {
        TDebug::logError("LoadGameObjectAsync callback is null:{0}", path);
        return;
    }
    std::string p = path.ends_with(".prefab") ? path : path + ".prefab";
    // Held through a Ref because the parent may be destroyed before the template arrives.
    engine::Ref<engine::Transform> under(parent);
    loadPrefabAsync("Map/" + p, [under, callback](std::shared_ptr<engine::assets::Template> t) {
        if (!t) {
            callback(nullptr);
            return;
        }
        engine::GameObject* o = t->instantiate(under.get());
        // Replaces the template's own root position and rotation with zero and identity (the
        // quaternion takes w first); the scale is kept.
        o->transform()->setLocalPosition(glm::vec3(0, 0, 0));
        o->transform()->setLocalRotation(glm::quat(1, 0, 0, 0));
        callback(o);
    });
}
