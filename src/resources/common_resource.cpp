/*
 * Loads templates through the base loader and turns them into instances under a given parent.
 * Blocking calls return the instance, while the asynchronous one delivers it to a callback.
 */
#include "resources/common_resource.h"

#include "foundation/tdebug.h"
#include "platform/ui/sprite.h"

using engine::Routine;

engine::Ref<CommonResource> CommonResource::instance;

void CommonResource::awake() {
    // Registered before the instance is published, so whoever reaches the loader through it finds
    // the decoders in place.
    engine::ui::registerAssetDecoders();
    instance = this;
}

void CommonResource::load() {}

void CommonResource::unload(bool flag) { removeAllAssetbundles(flag); }

Routine CommonResource::unloadScene() {
    removeAllAssetbundles(true);
    co_await engine::NextFrame{};
}

std::string CommonResource::getRoot() { return "ScriptPrefab"; }

FolderABType CommonResource::getFileABType(const std::string&) { return FolderABType::Root; }

engine::GameObject* CommonResource::loadGameObject(const std::string& path, engine::Transform* parent) {
    return InstantiateObj(loadPrefab(path), parent);
}

void CommonResource::loadGameObjectAsync(const std::optional<std::string>& path, engine::Ref<engine::Transform> parent,
                                         std::function<void(engine::GameObject*)> callback) {
    if (!path) return TDebug::logError("loadGameObjectAsync path is null");
    if (!callback) return TDebug::logError("loadGameObjectAsync callback is null");
    // The parent is captured as a Ref and resolved only when the template arrives, since the
    // object may be destroyed while the load runs.
    loadPrefabAsync(*path, [parent, callback](std::shared_ptr<Template> prefab) {
        if (prefab) callback(InstantiateObj(prefab, parent.get()));
    });
}

engine::GameObject* CommonResource::loadCamera(const std::string& cameraName, engine::Transform* parent) {
    // The camera name "Main" gives "ScriptPrefab/Camera/Main.prefab".
    return InstantiateObj(loadPrefab("ScriptPrefab/Camera/" + cameraName + ".prefab"), parent);
}
