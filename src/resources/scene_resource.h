// SceneResource: the scene loader. Loads one map scene at a time additively from its archive
// "Map/<s>/<s>.ab" (s: the name in lower case) and the archives the map manifest lists for it,
// reports the progress to the scripts as "loadMapProgress", and unloads the scene together with
// every archive it opened. Also loads map-relative templates and textures. Main thread only;
// nothing guards against two loads at once.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/assets/asset_bundle_manifest.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_manager.h"
#include "resources/resource_loader.h"

class SceneResource : public ResourceLoader {
public:
    // Set when the component is created, never cleared.
    static engine::Ref<SceneResource> instance;

    // Loaded afresh by every scene load; null after unload.
    std::shared_ptr<engine::assets::AssetBundleManifest> manifest;
    // The current map scene as the callers spell it; "" when none.
    std::string curSceneName;

    void load() override;
    void unload(bool flag) override;
    engine::Routine loadScene() override;
    engine::Routine unloadScene() override;
    std::string getRoot() override;
    FolderABType getFileABType(const std::string& objectPath) override;

    engine::Routine _loadSceneAsync(std::string sceneName);
    engine::Routine onSceneProcess(std::shared_ptr<engine::SceneLoadOperation> operation);
    // At most 1024 MB of system memory.
    bool isLowMemory();

    std::shared_ptr<Asset> getMiniMap();
    std::shared_ptr<Asset> getMiniMapSmall();
    template <class T>
    std::shared_ptr<T> loadSkyBox(const std::string& path) {
        return loadResource<T>(path);
    }
    // The path starts with "Map/" itself; null when the template is missing.
    engine::GameObject* loadSkyBoxPrefab(const std::string& path, engine::Transform* parent);
    // Loads "Map/" + path (+ ".prefab") and calls back with an instance under parent, or null.
    void LoadGameObjectAsync(const std::string& path, engine::Transform* parent,
                             std::function<void(engine::GameObject*)> callback);

    // Moves the audio listener to the given object after a scene load or unload; start-up sets it
    // to the audio manager's in the current world. Unset: nothing moves.
    using AudioListenerHook = std::function<void(engine::GameObject*)>;
    static void setAudioListenerHook(AudioListenerHook hook);

protected:
    void awake() override;

private:
    void attachAudioListener();
};
