// ConfigResource: the loader of script configuration assets, everything in "scriptassets.ab"
// (root "ScriptAssets", archive kind Root; the asset of path p is p + ".asset"). Keeps one cache
// by configuration class and one by path. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "foundation/tdebug.h"
#include "platform/engine/ref.h"
#include "resources/config_asset.h"
#include "resources/resource_loader.h"

class ConfigResource : public ResourceLoader {
public:
    // Set when the component is created.
    static engine::Ref<ConfigResource> instance;

    // The asset path + ".asset", or a fresh default T (logged) when it is missing.
    template <class T>
    std::shared_ptr<T> loadConfig(const std::string& path);
    // The object cached under class T; loaded first when absent or when force is true. Null when
    // a loaded object is not a T.
    template <class T>
    std::shared_ptr<T> getConfig(const std::string& path, bool force);
    // The object cached under path; loaded first when absent or destroyed by an unload(true).
    // Null when the cached object is not a T.
    template <class T>
    std::shared_ptr<T> getConfigInPathCache(const std::string& path);

    void load() override {}
    // Empties the class cache, then closes the loader's archives.
    void unload(bool flag) override;
    std::string getRoot() override;
    FolderABType getFileABType(const std::string& objectPath) override;

    std::map<std::type_index, std::shared_ptr<ConfigAsset>> _scriptObjects;
    std::map<std::string, std::shared_ptr<ConfigAsset>> pathToCfg;

protected:
    void awake() override;

private:
    // The loader that loads: the one instance, or this one when there is none.
    ConfigResource& loader() {
        ConfigResource* i = instance.get();
        return i ? *i : *this;
    }
};

template <class T>
std::shared_ptr<T> ConfigResource::loadConfig(const std::string& path) {
    static_assert(std::is_base_of_v<ConfigAsset, T>, "configuration classes derive from ConfigAsset");
    if (auto asset = loadResource<T>(path + ".asset")) return asset;
    auto fresh = std::make_shared<T>();
    TDebug::logError("Load config error. path: {0}", path);
    return fresh;
}

template <class T>
std::shared_ptr<T> ConfigResource::getConfig(const std::string& path, bool force) {
    const std::type_index key(typeid(T));
    if (force || !_scriptObjects.count(key)) {
        std::shared_ptr<ConfigAsset> obj = loader().template loadConfig<T>(path);
        _scriptObjects.erase(key);
        _scriptObjects.emplace(key, std::move(obj));
    }
    return std::dynamic_pointer_cast<T>(_scriptObjects[key]);
}

template <class T>
std::shared_ptr<T> ConfigResource::getConfigInPathCache(const std::string& path) {
    auto it = pathToCfg.find(path);
    if (it == pathToCfg.end() || !it->second || it->second->destroyed()) {
        std::shared_ptr<ConfigAsset> obj = loader().template loadConfig<T>(path);
        it = pathToCfg.insert_or_assign(path, std::move(obj)).first;
    }
    return std::dynamic_pointer_cast<T>(it->second);
}
