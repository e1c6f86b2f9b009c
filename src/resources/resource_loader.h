// ResourceLoader: base of every per-kind loader. Keeps the archives it opened in a cache keyed by
// relative archive path (lower case), opens them synchronously or asynchronously (overlapping
// asynchronous opens of one path share one open), loads typed assets by object path and keeps
// shared "common" dependency archives open outside the cache. No reference counting: an archive
// stays open until a caller unloads it. Main thread only; each loader has its own state.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/asset_bundle.h"
#include "platform/assets/asset_bundle_manifest.h"
#include "platform/assets/object_tree.h"
#include "platform/engine/component.h"
#include "resources/folder_ab_type.h"

class ResourceLoader : public engine::Component {
public:
    using AssetBundle = engine::assets::AssetBundle;
    using Asset = engine::assets::Asset;
    using BundlePtr = std::shared_ptr<AssetBundle>;
    using BundleCallback = std::function<void(BundlePtr)>;
    using Step = std::function<void()>;

    struct AssetBundleCreateRequestStatus {
        std::shared_ptr<engine::assets::AssetBundleCreateRequest> request;
        bool loadingOk = false;
        BundlePtr assetBundle;
        std::string fallbackPath;  // the installed copy, while a patched copy's open may fail
    };

    // Steps that the resource manager drives, and the naming hooks, in slot order.
    virtual int getPreloadFileCount();
    virtual engine::Routine preloadAsync(Step step);
    virtual void load();
    virtual void unload(bool flag);
    virtual engine::Routine loadScene();
    virtual engine::Routine unloadScene();
    virtual void removeDependency(const std::string& abname);
    virtual void checkDependency(const std::string& abname);
    virtual engine::Routine checkDependencyAsync(std::string abname);
    virtual void removeAllAssetbundles(bool force);
    virtual void loadSingleDpnImp(const std::string& name, const std::string& abName);
    virtual std::string getRoot();
    virtual FolderABType getFileABType(const std::string& objectPath);
    // The relative archive path of objectPath, or "" when it is not this loader's;
    // filePathInBundle receives the asset name.
    virtual std::string getBundlePath(const std::string& objectPath, std::string& filePathInBundle);

    // Naming and folders.
    bool checkResource(const std::string& objectPath);
    bool checkFileExist(const std::string& path);
    void clearCache();
    static std::string WriteablePath();
    static std::string StreamingAssetsPath();
    // The patched copy when the memo says it exists, else the installed one. Call only with a
    // path that archive_path::isSafe accepts. A patched copy that cannot be opened, or lacks an
    // asset asked of it, is logged once and the installed copy is used until clearCache().
    std::string getFullPath(const std::string& relativePath);
    // The asset `name` of the archive at lower-case path p, whose open gave bundle; a patched
    // copy that lacks it gives way to the installed copy, and bundle then names that.
    std::shared_ptr<engine::assets::Asset> loadFromArchive(const std::string& p, BundlePtr& bundle,
                                                           const std::string& name);

    // Archives.
    BundlePtr getAssetbundle(const std::string& relativePath);
    engine::Routine getAssetbundleAsync(std::string relativePath, BundleCallback callBack);
    BundlePtr getOrCreateAssetbundle(const std::string& relativePath, const std::string& fullPath);
    engine::Routine getOrCreateAssetbundleAsync(std::string relativePath, std::string fullPath,
                                                BundleCallback callBack);

    // Assets by object path. T is an asset type (engine::assets::Asset for any asset).
    template <class T>
    std::shared_ptr<T> loadResource(const std::string& resPath) {
        return std::static_pointer_cast<T>(loadResourceOf(resPath, isA<T>()));
    }
    template <class T>
    void loadResourceAsync(const std::string& resPath, std::function<void(std::shared_ptr<T>)> callBack) {
        loadResourceAsyncOf(resPath, cast<T>(std::move(callBack)), isA<T>());
    }
    template <class T>
    void loadResourceAsyncOneByOne(const std::string& resPath, std::function<void(std::shared_ptr<T>)> callBack) {
        loadResourceAsyncOneByOneOf(resPath, cast<T>(std::move(callBack)), isA<T>());
    }
    template <class T>
    engine::Routine loadResourceAsyncEnumerator(std::string resPath, std::function<void(std::shared_ptr<T>)> callBack) {
        return loadResourceAsyncEnumeratorOf(std::move(resPath), cast<T>(std::move(callBack)), isA<T>());
    }
    template <class T>
    engine::Routine _loadAssetAsync(std::string objectPath, std::function<void(std::shared_ptr<T>)> callBack) {
        return loadAssetAsyncOf(std::move(objectPath), cast<T>(std::move(callBack)), isA<T>());
    }
    engine::Routine doLoadTask();

    std::shared_ptr<engine::assets::Template> loadPrefab(const std::string& path);
    // Null for no template; else a new instance under parent, or at the top of the scene.
    static engine::GameObject* InstantiateObj(const std::shared_ptr<engine::assets::Template>& prefab,
                                              engine::Transform* parent);
    void loadPrefabAsync(const std::string& path,
                         std::function<void(std::shared_ptr<engine::assets::Template>)> callBack);

    // Unloading.
    void unloadAssetBundle(const std::string& name);
    void unloadAssetBundle(const std::string& name, bool flag);
    void forceUnloadAssetBundle(const std::string& name);

    // Dependencies.
    std::shared_ptr<engine::assets::AssetBundleManifest> getABManifest();
    void loadDependenciesAB(const std::string& name);
    void removeAllDependenciesAB(bool flag);

    // Read-only views for the loaders of each kind and for tests.
    const std::map<std::string, BundlePtr>& systemBundles() const { return _SystemBundles; }
    const std::map<std::string, std::shared_ptr<AssetBundleCreateRequestStatus>>& inFlight() const {
        return abCreateList;
    }
    const std::vector<BundlePtr>& systemDependencies() const { return _systemDependenciesAB; }
    const std::map<std::string, bool>& fileExistMemo() const { return fileExistCache; }

protected:
    using AnyCallback = std::function<void(std::shared_ptr<Asset>)>;
    using TypeCheck = std::function<bool(const Asset&)>;

    std::shared_ptr<Asset> loadResourceOf(const std::string& resPath, const TypeCheck& isT);
    void loadResourceAsyncOf(const std::string& resPath, AnyCallback callBack, TypeCheck isT);
    void loadResourceAsyncOneByOneOf(const std::string& resPath, AnyCallback callBack, TypeCheck isT);
    engine::Routine loadResourceAsyncEnumeratorOf(std::string resPath, AnyCallback callBack, TypeCheck isT);
    engine::Routine loadAssetAsyncOf(std::string objectPath, AnyCallback callBack, TypeCheck isT);

    std::map<std::string, BundlePtr> _SystemBundles;
    std::shared_ptr<engine::assets::AssetBundleManifest> _resourceDependencies;
    std::vector<BundlePtr> _systemDependenciesAB;
    std::map<std::string, std::shared_ptr<AssetBundleCreateRequestStatus>> abCreateList;
    std::map<std::string, bool> fileExistCache;
    std::deque<engine::Routine> _loadTaskQueue;

private:
    template <class T>
    static TypeCheck isA() {
        if constexpr (std::is_same_v<T, Asset>) return [](const Asset&) { return true; };
        else return [](const Asset& a) { return dynamic_cast<const T*>(&a) != nullptr; };
    }
    template <class T>
    static AnyCallback cast(std::function<void(std::shared_ptr<T>)> cb) {
        if (!cb) return nullptr;
        return [cb = std::move(cb)](std::shared_ptr<Asset> a) { cb(std::dynamic_pointer_cast<T>(a)); };
    }
    // Settles a finished asynchronous open of p: one live archive per path stays.
    BundlePtr settle(const std::string& p, AssetBundleCreateRequestStatus& status);
    // A failed open of a patched copy: starts the installed copy's open in its place.
    bool fallBack(const std::string& p, AssetBundleCreateRequestStatus& status);
    static std::string patchedPath(const std::string& p);
    void forgetPatched(const std::string& p, const std::string& why);
    BundlePtr useInstalledCopy(const std::string& p, const std::string& why);

    std::vector<std::string> _systemDependenciesPaths;  // beside _systemDependenciesAB
};
