// ResourceManager: owns the per-kind loaders, created once in a fixed order on its own scene
// object, and walks them in that order for the preload (with its progress events towards the
// scripts), the scene steps, unloading, the existence memos and the release of unused memory.
// Main thread only; the walks run one loader's routine at a time.
#pragma once

#include <functional>
#include <typeinfo>
#include <vector>

#include "foundation/vantor_singleton.h"
#include "resources/resource_loader.h"

class ResourceManager : public VantorSingleton<ResourceManager> {
public:
    using VantorManager::unload;

    void onInit() override;
    void onUnInit() override;
    void load() override;
    void unload(bool flag);

    // Starts the preload walk and returns; ignored (logged) while a walk is running.
    void preload();
    engine::Routine preloading();
    engine::Routine loadScene();
    engine::Routine unloadScene();
    void removeUnusedAssets();
    engine::Routine removeUnusedAssetsAsync();
    void clearFileCache();

    // The component of type T on this object (added when missing), appended to the list.
    template <class T>
    T* createResourceLoader() {
        T* loader = gameObject()->getComponent<T>();
        if (!loader) loader = gameObject()->addComponent<T>();
        systemResourceLoaders.push_back(loader);
        return loader;
    }
    // The first listed loader whose run-time type is exactly T.
    template <class T>
    T* getResourceLoader() const {
        for (const auto& l : systemResourceLoaders)
            if (ResourceLoader* p = l.get(); p && typeid(*p) == typeid(T)) return static_cast<T*>(p);
        return nullptr;
    }

    const std::vector<engine::Ref<ResourceLoader>>& loaders() const { return systemResourceLoaders; }
    int preloadTotalCount() const { return preloadTotalCount_; }
    int preloadProcessCount() const { return preloadProcessCount_; }

    // Loaders of the areas above this one (the audio loader), created after the built-in ones
    // in the given order; start-up sets them in the current world before the manager is created.
    using LoaderFactory = std::function<ResourceLoader*(ResourceManager&)>;
    static void setUpperLoaders(std::vector<LoaderFactory> factories);
    template <class T>
    static LoaderFactory loaderOf() {
        return [](ResourceManager& m) -> ResourceLoader* { return m.createResourceLoader<T>(); };
    }

    // The script host's full collection (step 1 of the release); unset while no VM runs.
    static void setScriptCollector(std::function<void()> collect);

protected:
    friend struct ResourceManagerTestPeer;
    std::vector<engine::Ref<ResourceLoader>> systemResourceLoaders;

private:
    void step();

    int preloadTotalCount_ = 0;
    int preloadProcessCount_ = 0;
    engine::RoutineHandle preloadWalk_;
};
