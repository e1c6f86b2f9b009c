// AssetBundle: one open packed archive (a zip whose entries are its assets by name). Loaded
// assets are kept per archive, so one asset is one object until the archive is unloaded.
// Unload(true) also destroys the assets loaded from it; Unload(false) leaves them usable.
// After Unload nothing more is read from the archive. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/assets/frame_operation.h"
#include "platform/assets/zip_archive.h"

namespace engine::assets {

class AssetBundle;

// Asynchronous open of an archive file; `assetBundle()` is null when the open failed.
class AssetBundleCreateRequest : public FrameOperation {
public:
    explicit AssetBundleCreateRequest(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }
    // Null until done, and when the open failed.
    std::shared_ptr<AssetBundle> assetBundle() const;

protected:
    void run() override;

private:
    std::string path_;
    std::shared_ptr<AssetBundle> bundle_;
};

// Asynchronous load of one asset; `asset()` is null when the archive lacks it, cannot read it
// or was unloaded before the load ran.
class AssetBundleRequest : public FrameOperation {
public:
    AssetBundleRequest(std::shared_ptr<AssetBundle> bundle, std::string name)
        : bundle_(std::move(bundle)), name_(std::move(name)) {}
    std::shared_ptr<Asset> asset() const;
    template <class T>
    std::shared_ptr<T> asset() const {
        return std::dynamic_pointer_cast<T>(asset());
    }

protected:
    void run() override;

private:
    std::shared_ptr<AssetBundle> bundle_;
    std::string name_;
    std::shared_ptr<Asset> asset_;
};

class AssetBundle : public Object, public std::enable_shared_from_this<AssetBundle> {
public:
    // Null (with a platform-log warning) when the file is missing, unreadable or not an archive.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path);
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);
    static std::shared_ptr<AssetBundle> LoadFromMemory(Bytes data, std::string name = "memory");
    // Archives open now (not yet unloaded), in opening order.
    static std::vector<std::shared_ptr<AssetBundle>> GetAllLoadedAssetBundles();

    AssetBundle(std::unique_ptr<ZipArchive> zip, std::string path);

    const std::string& path() const { return path_; }
    // The file name ("login.ab").
    std::string name() const;
    bool unloaded() const { return zip_ == nullptr; }

    bool Contains(const std::string& asset) const;
    std::vector<std::string> GetAllAssetNames() const;
    // Null when absent, unreadable (logged) or unloaded.
    std::shared_ptr<Asset> LoadAsset(const std::string& asset);
    template <class T>
    std::shared_ptr<T> LoadAsset(const std::string& asset) {
        return std::dynamic_pointer_cast<T>(LoadAsset(asset));
    }
    std::vector<std::shared_ptr<Asset>> LoadAllAssets();
    template <class T>
    std::vector<std::shared_ptr<T>> LoadAllAssets() {
        std::vector<std::shared_ptr<T>> out;
        for (auto& a : LoadAllAssets())
            if (auto t = std::dynamic_pointer_cast<T>(a)) out.push_back(std::move(t));
        return out;
    }
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(const std::string& asset);
    void Unload(bool unloadAllLoadedObjects);

    // Forgets loaded assets that nobody else holds (the engine's release of unused assets).
    void releaseUnused();

    std::string typeName() const override { return "AssetBundle"; }
    std::string toString() const override { return name(); }

private:
    std::unique_ptr<ZipArchive> zip_;
    std::string path_;
    std::unordered_map<std::string, std::shared_ptr<Asset>> loaded_;
};

// The engine's release of assets that nothing references any more.
class Resources {
public:
    static void UnloadUnusedAssets();
    // Done in the next frame, after the release.
    static std::shared_ptr<AsyncOperation> UnloadUnusedAssetsAsync();
    // Releases run so far (tests observe them).
    static int releaseCount();
};

}  // namespace engine::assets
