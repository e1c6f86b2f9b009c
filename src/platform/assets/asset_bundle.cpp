/*
 * Opens zip archives as bundles, hands out their decoded assets and releases them again. Both
 * synchronous open functions enter the new bundle in a weak list, which GetAllLoadedAssetBundles
 * reads and UnloadUnusedAssets walks to trim each cache. The request classes do the same
 * synchronous work in run(), and their getters show a result only once isDone() holds. A bundle
 * counts as open while zip_ is set; Unload resets it, and later lookups come back empty.
 */
#include "platform/assets/asset_bundle.h"

#include <algorithm>
#include <mutex>

#include "platform/engine/log.h"
#include "platform/runtime/errors.h"

namespace engine::assets {

namespace {

// Open archives, weakly: an archive dropped by everyone without Unload leaves on its own.
std::vector<std::weak_ptr<AssetBundle>>& openBundles() {
    static std::vector<std::weak_ptr<AssetBundle>> list;
    return list;
}

// Expired entries go first, so the list does not grow with archives that were opened and dropped.
void track(const std::shared_ptr<AssetBundle>& b) {
    auto& list = openBundles();
    std::erase_if(list, [](const auto& w) { return w.expired(); });
    list.push_back(b);
}

int& releases() {
    static int n = 0;
    return n;
}

class ReleaseOperation : public FrameOperation {
protected:
    void run() override { Resources::UnloadUnusedAssets(); }
};

}  // namespace

std::shared_ptr<AssetBundle> AssetBundleCreateRequest::assetBundle() const { return isDone() ? bundle_ : nullptr; }

void AssetBundleCreateRequest::run() { bundle_ = AssetBundle::LoadFromFile(path_); }

std::shared_ptr<Asset> AssetBundleRequest::asset() const { return isDone() ? asset_ : nullptr; }

void AssetBundleRequest::run() {
    // The archive may have been unloaded between the request and this run; asset_ then stays null.
    if (bundle_ && !bundle_->unloaded()) asset_ = bundle_->LoadAsset(name_);
    // Lets go of the archive, so a finished request that someone keeps does not hold it open.
    bundle_.reset();
}

AssetBundle::AssetBundle(std::unique_ptr<ZipArchive> zip, std::string path)
    : zip_(std::move(zip)), path_(std::move(path)) {}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path) {
    try {
        // The bundle must be owned by a shared_ptr, because LoadAssetAsync calls
        // shared_from_this().
        auto b = std::make_shared<AssetBundle>(ZipArchive::openFile(path), path);
        track(b);
        return b;
    } catch (const std::exception& e) {
        Log::warning(std::string("archive not opened: ") + e.what());
        return nullptr;
    }
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
    return std::make_shared<AssetBundleCreateRequest>(path);
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(Bytes data, std::string name) {
    try {
        auto b = std::make_shared<AssetBundle>(ZipArchive::openMemory(std::move(data)), std::move(name));
        track(b);
        return b;
    } catch (const std::exception& e) {
        Log::warning(std::string("archive not opened: ") + e.what());
        return nullptr;
    }
}

std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() {
    std::vector<std::shared_ptr<AssetBundle>> out;
    // lock() also succeeds for an unloaded bundle that someone still holds, hence the second test.
    for (const auto& w : openBundles())
        if (auto b = w.lock(); b && !b->unloaded()) out.push_back(std::move(b));
    return out;
}

std::string AssetBundle::name() const {
    auto slash = path_.find_last_of('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

bool AssetBundle::Contains(const std::string& asset) const { return zip_ && zip_->contains(asset); }

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    return zip_ ? zip_->entries() : std::vector<std::string>{};
}

std::shared_ptr<Asset> AssetBundle::LoadAsset(const std::string& asset) {
    if (!zip_) return nullptr;
    // An asset released on its own (unloadAsset) is read afresh while the archive is open.
    if (auto it = loaded_.find(asset); it != loaded_.end() && !it->second->destroyed()) return it->second;
    try {
        // An absent entry gives null quietly; an exception from reading or decoding is logged
        // below.
        auto bytes = zip_->read(asset);
        if (!bytes) return nullptr;
        auto a = AssetDecoders::decode(asset, std::move(*bytes));
        // Only a successful load is kept, so a failed one is tried again at the next call.
        if (a) loaded_[asset] = a;
        return a;
    } catch (const std::exception& e) {
        Log::error("asset " + asset + " of " + name() + " not loaded: " + e.what());
        return nullptr;
    }
}

std::vector<std::shared_ptr<Asset>> AssetBundle::LoadAllAssets() {
    std::vector<std::shared_ptr<Asset>> out;
    for (const auto& n : GetAllAssetNames())
        if (auto a = LoadAsset(n)) out.push_back(std::move(a));
    return out;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(const std::string& asset) {
    // An unloaded archive is passed as null, and the request then finishes with a null asset.
    return std::make_shared<AssetBundleRequest>(unloaded() ? nullptr : shared_from_this(), asset);
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    // Reaches only assets still in loaded_; those dropped by releaseUnused had no other owner
    // left. It must run before the map is cleared.
    if (unloadAllLoadedObjects)
        for (auto& [n, a] : loaded_) a->destroy();
    loaded_.clear();
    zip_.reset();
}

void AssetBundle::releaseUnused() {
    // A count of 1 is the map's own reference. A later LoadAsset decodes the entry anew.
    std::erase_if(loaded_, [](const auto& e) { return e.second.use_count() == 1; });
}

void Resources::UnloadUnusedAssets() {
    // The returned list holds strong references, so no bundle can vanish during the loop.
    for (auto& b : AssetBundle::GetAllLoadedAssetBundles()) b->releaseUnused();
    ++releases();
}

std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssetsAsync() { return std::make_shared<ReleaseOperation>(); }

int Resources::releaseCount() { return releases(); }

}  // namespace engine::assets
