/*
 * Loads model templates, materials and animations by passing paths under "Models" to the inherited
 * archive loader, one archive per folder. Object loads prefix the root themselves and instantiate
 * in the callback, whereas material and animation loads expect the full path. The preload must run
 * before the shared dependency archives are available, and only unload closes them again.
 */
#include "resources/model_resource.h"

#include "platform/engine/log.h"
#include "platform/ui/sprite.h"

using engine::Routine;

engine::Ref<ModelResource> ModelResource::instance;

void ModelResource::awake() {
    engine::ui::registerAssetDecoders();
    instance = this;
}

void ModelResource::load() {}

void ModelResource::unload(bool flag) {
    // Two calls are needed because dependency archives are taken out of the archive cache when
    // loaded, so the first call does not reach them.
    removeAllAssetbundles(flag);
    removeAllDependenciesAB(flag);
}

int ModelResource::getPreloadFileCount() { return 1; }

Routine ModelResource::preloadAsync(Step step) {
    loadDependenciesAB("Models");
    // Called once, matching the count of 1 from getPreloadFileCount.
    if (step) step();
    co_await engine::NextFrame{};
}

Routine ModelResource::loadScene() { co_await engine::NextFrame{}; }

Routine ModelResource::unloadScene() {
    removeAllAssetbundles(true);
    co_await engine::NextFrame{};
}

std::string ModelResource::getRoot() { return "Models"; }

// With this type "Models/Hero/Body" is read as "Body" in the archive "models/hero.ab".
FolderABType ModelResource::getFileABType(const std::string&) { return FolderABType::Folder; }

void ModelResource::loadGameObjectAsync(const std::string& path, engine::Ref<engine::Transform> parent,
                                        ObjectCallback callback) {
    loadPrefabAsync(getRoot() + "/" + path, [parent, callback](std::shared_ptr<Template> prefab) {
        engine::GameObject* o = InstantiateObj(prefab, parent.get());
        if (callback) callback(o);
    });
}

void ModelResource::loadGameObjectAsyncByID(int id, const std::string& path, engine::Ref<engine::Transform> parent,
                                            std::function<void(int, engine::GameObject*)> callback) {
    loadPrefabAsync(getRoot() + "/" + path, [id, parent, callback](std::shared_ptr<Template> prefab) {
        engine::GameObject* o = InstantiateObj(prefab, parent.get());
        if (callback) callback(id, o);
    });
}

std::shared_ptr<engine::assets::Material> ModelResource::loadMaterial(const std::string& path) {
    return loadResource<engine::assets::Material>(path);
}

void ModelResource::loadAnimationAsync(const std::string& path,
                                       std::function<void(std::shared_ptr<engine::assets::AnimationClip>)> callback) {
    // Both refusals only log; the callback is not run for an empty path.
    if (path.empty()) return engine::Log::error("loadAnimation path is null");
    if (!callback) return engine::Log::error("loadAnimation callback is null : " + path);
    loadResourceAsync<engine::assets::AnimationClip>(path, std::move(callback));
}
