/*
 * Turns object paths into archive paths and asset names, and loads assets from the archives
 * synchronously or in coroutines. _SystemBundles caches opened archives and failed opens under
 * their lower-case relative path, while abCreateList holds running async opens so that callers of
 * one path share a request. A patched file is preferred to the installed one, and both opening and
 * asset lookup can fall back to the installed copy. Dependency archives live in separate lists, so
 * removeAllAssetbundles leaves them open.
 */
#include "resources/resource_loader.h"

#include <filesystem>
#include <set>

#include "foundation/tdebug.h"
#include "platform/engine/application.h"
#include "resources/archive_path.h"
#include "resources/scene_resource.h"

using engine::Routine;
using engine::assets::AssetBundleManifest;
using engine::assets::Template;

namespace {

// Returns the answer of an open refused for its path (logged), or false when the path is fine.
bool refused(const std::string& relativePath) {
    if (archive_path::isSafe(relativePath)) return false;
    TDebug::logError("unsafe archive path refused: {0}", relativePath);
    return true;
}

}  // namespace

// ---- steps and hooks ----

int ResourceLoader::getPreloadFileCount() { return 0; }

// Yields one frame and never calls the step, in line with the preload count of 0.
Routine ResourceLoader::preloadAsync(Step) { co_await engine::NextFrame{}; }

void ResourceLoader::load() {}

void ResourceLoader::unload(bool) {}

Routine ResourceLoader::loadScene() { co_await engine::NextFrame{}; }

Routine ResourceLoader::unloadScene() { co_await engine::NextFrame{}; }

void ResourceLoader::removeDependency(const std::string&) {}

void ResourceLoader::checkDependency(const std::string&) {}

Routine ResourceLoader::checkDependencyAsync(std::string) { co_return; }

std::string ResourceLoader::getRoot() { return ""; }

FolderABType ResourceLoader::getFileABType(const std::string&) { return FolderABType::Folder; }

// ---- naming ----

bool ResourceLoader::checkResource(const std::string& objectPath) {
    // Only the root's own spelling and its lower-case form are accepted: with root "Models",
    // "Models/a" and "models/a" pass but "MODELS/a" does not.
    std::string first = objectPath.substr(0, objectPath.find('/'));
    std::string root = getRoot();
    return first == root || first == archive_path::lower(root);
}

// Returns the lower-case archive path and puts the asset name, in its original case, into
// filePathInBundle. An empty return means the path has no folder, belongs to another loader's root
// or yields no archive name; callers must test the return value, because the name may be filled in
// even then.
std::string ResourceLoader::getBundlePath(const std::string& objectPath, std::string& filePathInBundle) {
    filePathInBundle = "";
    if (objectPath.empty() || objectPath.find('/') == std::string::npos || !checkResource(objectPath)) return "";
    std::string archive;
    switch (getFileABType(objectPath)) {
        case FolderABType::File: {
            size_t dot = objectPath.rfind('.');
            // The archive is the path without its extension: "Models/Hero/Body.prefab" gives
            // "models/hero/body.ab" and the name "Body.prefab". Without a dot the archive stays
            // empty and the path is rejected below.
            if (dot != std::string::npos && dot > 0) archive = objectPath.substr(0, dot);
            filePathInBundle = objectPath.substr(objectPath.rfind('/') + 1);
            break;
        }
        case FolderABType::Folder: {
            size_t slash = objectPath.rfind('/');
            // The archive is the containing folder: "Models/Hero/Body.prefab" gives
            // "models/hero.ab" and the name "Body.prefab".
            archive = objectPath.substr(0, slash);
            filePathInBundle = objectPath.substr(slash + 1);
            break;
        }
        case FolderABType::Root:
            // The first segment names one archive for everything: "Models/Hero/Body.prefab" gives
            // "models.ab", and the folders in between are dropped from the name.
            archive = objectPath.substr(0, objectPath.find('/'));
            filePathInBundle = objectPath.substr(objectPath.rfind('/') + 1);
            break;
    }
    if (archive.empty()) return "";
    return archive_path::lower(archive) + ".ab";
}

std::string ResourceLoader::WriteablePath() { return engine::Application::writablePath() + "/"; }

std::string ResourceLoader::StreamingAssetsPath() {
    const std::string& install = engine::Application::installPath();
    // On Android the installed assets sit inside the application package, so they are addressed by
    // a jar URL instead of a plain folder.
    if (engine::Application::platform() == "Android") return "jar:file://" + install + "!/assets/";
    return install + "/";
}

bool ResourceLoader::checkFileExist(const std::string& path) {
    // Negative answers are remembered too, so a file that appears later is not noticed until the
    // memo is cleared by clearCache or removeAllAssetbundles.
    if (auto it = fileExistCache.find(path); it != fileExistCache.end()) return it->second;
    std::error_code ec;
    // The error_code overload makes an unreadable path count as missing instead of throwing.
    bool exists = std::filesystem::is_regular_file(path, ec);
    fileExistCache[path] = exists;
    return exists;
}

void ResourceLoader::clearCache() { fileExistCache.clear(); }

std::string ResourceLoader::getFullPath(const std::string& relativePath) {
    std::string p = archive_path::lower(relativePath);
    std::string patched = patchedPath(p);
    // Only the patched path is checked. The installed path is returned untested, so a missing
    // installed file shows up later as a failed open.
    if (checkFileExist(patched)) return patched;
    return StreamingAssetsPath() + p;
}

std::string ResourceLoader::patchedPath(const std::string& p) { return WriteablePath() + "Patch/" + p; }

void ResourceLoader::forgetPatched(const std::string& p, const std::string& why) {
    std::string patched = patchedPath(p);
    TDebug::logWarning("patched archive {0} {1}: using the installed copy", patched, why);
    // Until the path memo is cleared (a new patch), opens take the installed copy.
    fileExistCache[patched] = false;
}

ResourceLoader::BundlePtr ResourceLoader::useInstalledCopy(const std::string& p, const std::string& why) {
    // An archive cached from somewhere other than the patched path is already the installed copy,
    // so it is reused rather than opened twice.
    if (auto it = _SystemBundles.find(p);
        it != _SystemBundles.end() && it->second && it->second->path() != patchedPath(p))
        return it->second;
    forgetPatched(p, why);
    BundlePtr bundle = AssetBundle::LoadFromFile(StreamingAssetsPath() + p);
    // Overwrites the patched archive's entry, or a remembered failure, so that later loads of this
    // path go straight to the installed copy. A null result is stored as well.
    _SystemBundles[p] = bundle;
    return bundle;
}

std::shared_ptr<ResourceLoader::Asset> ResourceLoader::loadFromArchive(const std::string& p, BundlePtr& bundle,
                                                                       const std::string& name) {
    std::shared_ptr<Asset> asset = bundle ? bundle->LoadAsset(name) : nullptr;
    // The installed copy is tried only when an open archive from the patched path lacks the asset.
    // An archive that is already the installed copy has nothing further to fall back to.
    if (asset || !bundle || bundle->unloaded() || bundle->path() != patchedPath(p)) return asset;
    // bundle is a reference, so the caller's variable changes to the archive that really supplied
    // the asset.
    bundle = useInstalledCopy(p, "lacks " + name);
    return bundle ? bundle->LoadAsset(name) : nullptr;
}

// ---- archives ----

ResourceLoader::BundlePtr ResourceLoader::getAssetbundle(const std::string& relativePath) {
    // Returning before the cache is touched means that a refused path leaves no failure entry
    // behind.
    if (relativePath.empty() || refused(relativePath)) return nullptr;
    // Lower-casing makes "Models/Hero.ab" and "models/hero.ab" share one cache entry and hence one
    // open archive.
    std::string p = archive_path::lower(relativePath);
    std::string full = getFullPath(p);
    BundlePtr bundle = getOrCreateAssetbundle(p, full);
    if (!bundle) TDebug::logDebug("想加载AB包？不存在的！:{0}", full);
    return bundle;
}

ResourceLoader::BundlePtr ResourceLoader::getOrCreateAssetbundle(const std::string& relativePath,
                                                                 const std::string& fullPath) {
    // A null entry is a hit as well: an open that failed is not repeated until the entry is
    // removed.
    if (auto it = _SystemBundles.find(relativePath); it != _SystemBundles.end()) return it->second;
    BundlePtr bundle = AssetBundle::LoadFromFile(fullPath);
    if (!bundle && fullPath == patchedPath(relativePath)) return useInstalledCopy(relativePath, "cannot be opened");
    _SystemBundles[relativePath] = bundle;
    return bundle;
}

Routine ResourceLoader::getAssetbundleAsync(std::string relativePath, BundleCallback callBack) {
    if (relativePath.empty() || refused(relativePath)) {
        if (callBack) callBack(nullptr);
        co_return;
    }
    std::string p = archive_path::lower(relativePath);
    std::string full = getFullPath(p);
    // Routines and callbacks are named before co_await: GCC 12 mishandles temporaries in it.
    Routine open = getOrCreateAssetbundleAsync(p, full, std::move(callBack));
    co_await std::move(open);
}

Routine ResourceLoader::getOrCreateAssetbundleAsync(std::string p, std::string full, BundleCallback callBack) {
    // A cached archive, or a cached failure, is delivered within this call without waiting a
    // frame.
    if (auto it = _SystemBundles.find(p); it != _SystemBundles.end()) {
        if (callBack) callBack(it->second);
        co_return;
    }
    std::shared_ptr<AssetBundleCreateRequestStatus> status;
    // A later caller of the same path joins the running request. This also covers an entry left by
    // an opener that was stopped, since each waiter can finish the open itself.
    if (auto it = abCreateList.find(p); it != abCreateList.end()) {
        status = it->second;
    } else {
        status = std::make_shared<AssetBundleCreateRequestStatus>();
        abCreateList[p] = status;
        status->request = AssetBundle::LoadFromFileAsync(full);
        // Set only for a patched open. An empty fallbackPath tells fallBack that there is no
        // second copy to try.
        if (full == patchedPath(p)) status->fallbackPath = StreamingAssetsPath() + p;
        while (true) {
            // The local pointer keeps the awaited operation alive even if a waiter's fallBack
            // replaces status->request in the meantime; the loop then awaits the replacement.
            std::shared_ptr<engine::AsyncOperation> request = status->request;
            co_await request;
            // A waiter may have started the installed copy's open already.
            if (!fallBack(p, *status) && status->request->isDone()) break;
        }
        // Recorded here so that the waiters leave their polling loop; settle does the same for an
        // open whose own routine did not get this far.
        status->loadingOk = true;
        status->assetBundle = status->request->assetBundle();
    }
    // Completion comes from the request itself, so waiters never hang on an open whose own
    // routine was stopped before it could record the result.
    while (!status->loadingOk && !(status->request && status->request->isDone() && !fallBack(p, *status)))
        co_await engine::NextFrame{};
    BundlePtr bundle = settle(p, *status);
    if (callBack) callBack(bundle);
}

bool ResourceLoader::fallBack(const std::string& p, AssetBundleCreateRequestStatus& status) {
    // Acts only when the request has finished without an archive and a second copy remains. True
    // means a new request was started and the caller must keep waiting.
    if (status.fallbackPath.empty() || !status.request->isDone() || status.request->assetBundle()) return false;
    forgetPatched(p, "cannot be opened");
    status.request = AssetBundle::LoadFromFileAsync(status.fallbackPath);
    // Clearing the path limits the fallback to one attempt, so a broken installed copy ends as a
    // plain failure and not as an endless retry.
    status.fallbackPath.clear();
    return true;
}

// Run by the opener and by each waiter, in whatever order they wake. The first call records the
// result and removes the pending entry, and later calls must arrive at the same archive.
ResourceLoader::BundlePtr ResourceLoader::settle(const std::string& p, AssetBundleCreateRequestStatus& status) {
    if (!status.loadingOk) {
        status.loadingOk = true;
        status.assetBundle = status.request->assetBundle();
    }
    // The pointer comparison matters because a new open of the same path may have been registered
    // since; a late waiter must not erase that one.
    if (auto it = abCreateList.find(p); it != abCreateList.end() && it->second.get() == &status) abCreateList.erase(it);
    BundlePtr bundle = status.assetBundle;
    if (bundle && bundle->unloaded()) {
        // Unloaded by a caller after the open completed: it is gone for this waiter too.
        return nullptr;
    }
    auto cached = _SystemBundles.find(p);
    // A null or unloaded cache entry does not count as a competing open and is overwritten below.
    if (cached != _SystemBundles.end() && cached->second && !cached->second->unloaded() && cached->second != bundle) {
        // A synchronous open of the same path finished first: keep that one, drop this copy.
        if (bundle) bundle->Unload(false);
        // Waiters that settle later read this field, so they receive the kept archive and not the
        // dropped copy.
        status.assetBundle = cached->second;
        return cached->second;
    }
    // A null result is stored too, which is how a failed async open becomes a cached failure.
    _SystemBundles[p] = bundle;
    return bundle;
}

// ---- assets ----

std::shared_ptr<ResourceLoader::Asset> ResourceLoader::loadResourceOf(const std::string& resPath,
                                                                      const TypeCheck& isT) {
    if (resPath.empty()) return nullptr;
    std::string name;
    std::string archivePath = getBundlePath(resPath, name);
    if (archivePath.empty()) {
        TDebug::logError("？？？？？加载资源 LoadAsset失败，请保持调用者和资源路径相符，问题文件路径：{0}", resPath);
        return nullptr;
    }
    BundlePtr bundle = getAssetbundle(archivePath);
    removeDependency(archivePath);
    std::shared_ptr<Asset> asset = loadFromArchive(archive_path::lower(archivePath), bundle, name);
    // An asset of the wrong type is reported to the caller as missing.
    if (asset && !isT(*asset)) asset = nullptr;
    if (!asset) TDebug::logWarning("？？？？？加载资源 LoadAsset失败，问题文件路径：{0}", resPath);
    return asset;
}

// Without a callback nothing is loaded at all. An empty path is answered at once with null, before
// any routine starts.
void ResourceLoader::loadResourceAsyncOf(const std::string& resPath, AnyCallback callBack, TypeCheck isT) {
    if (!callBack) return;
    if (resPath.empty()) {
        callBack(nullptr);
        return;
    }
    // Scene loaders start each load immediately, so their loads can overlap; the other loaders go
    // through the task queue.
    if (dynamic_cast<SceneResource*>(this)) {
        startRoutine(loadResourceAsyncEnumeratorOf(resPath, std::move(callBack), std::move(isT)));
        return;
    }
    loadResourceAsyncOneByOneOf(resPath, std::move(callBack), std::move(isT));
}

void ResourceLoader::loadResourceAsyncOneByOneOf(const std::string& resPath, AnyCallback callBack, TypeCheck isT) {
    if (!callBack) return;
    if (resPath.empty()) {
        callBack(nullptr);
        return;
    }
    _loadTaskQueue.push_back(loadResourceAsyncEnumeratorOf(resPath, std::move(callBack), std::move(isT)));
    // Each request starts a routine that drains the queue. One that finds it already emptied by
    // another ends at once.
    startRoutine(doLoadTask());
}

Routine ResourceLoader::doLoadTask() {
    while (!_loadTaskQueue.empty()) {
        // The task is moved out and popped before the wait because other routines may push to or
        // pop from the queue while this one is suspended.
        Routine next = std::move(_loadTaskQueue.front());
        _loadTaskQueue.pop_front();
        co_await std::move(next);
    }
}

// Path, callback and type check are taken by value because the routine runs on after the caller's
// arguments are gone.
Routine ResourceLoader::loadResourceAsyncEnumeratorOf(std::string resPath, AnyCallback callBack, TypeCheck isT) {
    if (!callBack) co_return;
    if (resPath.empty()) {
        callBack(nullptr);
        co_return;
    }
    Routine load = loadAssetAsyncOf(std::move(resPath), std::move(callBack), std::move(isT));
    co_await std::move(load);
}

Routine ResourceLoader::loadAssetAsyncOf(std::string objectPath, AnyCallback callBack, TypeCheck isT) {
    std::string name;
    std::string archivePath = getBundlePath(objectPath, name);
    if (archivePath.empty()) {
        TDebug::logError("？？？？？加载资源 LoadAsset失败，请保持调用者和资源路径相符，问题文件路径：{0}", objectPath);
        if (callBack) callBack(nullptr);
        co_return;
    }
    // Held by pointer: the open's callback may run after this routine has been stopped.
    auto received = std::make_shared<BundlePtr>();
    BundleCallback keep = [received](BundlePtr b) { *received = std::move(b); };
    Routine open = getAssetbundleAsync(archivePath, std::move(keep));
    co_await std::move(open);
    BundlePtr bundle = *received;
    if (!bundle) {
        TDebug::logError("严重错误：_loadAssetAsync objectPath===={0}  assetbundlePath:{1}", objectPath, archivePath);
        if (callBack) callBack(nullptr);
        co_return;
    }
    auto request = bundle->LoadAssetAsync(name);
    while (!request->isDone()) co_await engine::NextFrame{};
    std::shared_ptr<Asset> asset = request->asset();
    // When the async request finds nothing, the lookup is repeated synchronously, because that
    // path can switch from a patched archive to the installed copy.
    if (!asset) asset = loadFromArchive(archive_path::lower(archivePath), bundle, name);
    // An empty type check accepts any asset here.
    if (asset && isT && !isT(*asset)) asset = nullptr;
    if (callBack) callBack(asset);
}

engine::GameObject* ResourceLoader::InstantiateObj(const std::shared_ptr<Template>& prefab, engine::Transform* parent) {
    if (!prefab) return nullptr;
    return prefab->instantiate(parent);
}

std::shared_ptr<Template> ResourceLoader::loadPrefab(const std::string& path) {
    std::string p = path;
    size_t dot = p.rfind('.');
    // Only an existing ".prefab" ending is left alone: "Models/a" becomes "Models/a.prefab" and
    // "Models/a.v2" becomes "Models/a.v2.prefab".
    if (dot == std::string::npos || p.substr(dot) != ".prefab") p += ".prefab";
    return loadResource<Template>(p);
}

void ResourceLoader::loadPrefabAsync(const std::string& path, std::function<void(std::shared_ptr<Template>)> callBack) {
    loadResourceAsync<Template>(path, std::move(callBack));
}

// ---- unloading ----

void ResourceLoader::unloadAssetBundle(const std::string& name) { unloadAssetBundle(name, false); }

// name is the relative archive path including ".ab", in any case. Erasing the entry also forgets a
// cached failure, so the next request opens the file again.
void ResourceLoader::unloadAssetBundle(const std::string& name, bool flag) {
    auto it = _SystemBundles.find(archive_path::lower(name));
    if (it == _SystemBundles.end()) return;
    if (it->second) it->second->Unload(flag);
    _SystemBundles.erase(it);
}

void ResourceLoader::forceUnloadAssetBundle(const std::string& name) { unloadAssetBundle(name, true); }

void ResourceLoader::removeAllAssetbundles(bool force) {
    for (auto& [p, bundle] : _SystemBundles)
        if (bundle) bundle->Unload(force);
    _SystemBundles.clear();
    // Dropping the existence memo also lifts the marks set by forgetPatched, so patched files are
    // tried again after this.
    fileExistCache.clear();
    _resourceDependencies.reset();
}

// ---- dependencies ----

std::shared_ptr<AssetBundleManifest> ResourceLoader::getABManifest() {
    std::string mp = getRoot() + "/" + getRoot();
    BundlePtr bundle = getAssetbundle(mp);
    if (!bundle) return nullptr;
    auto manifest = std::dynamic_pointer_cast<AssetBundleManifest>(
        loadFromArchive(archive_path::lower(mp), bundle, "AssetBundleManifest"));
    // The manifest object is still used after its archive is closed, hence the false.
    unloadAssetBundle(mp, false);
    return manifest;
}

// For "Models" the manifest comes from the archive "models/models", which has no ".ab" ending. If
// that archive cannot be opened, the previously loaded manifest stays in place.
void ResourceLoader::loadDependenciesAB(const std::string& name) {
    std::string mp = name + "/" + name;
    BundlePtr bundle = getAssetbundle(mp);
    if (!bundle) return;
    _resourceDependencies = std::dynamic_pointer_cast<AssetBundleManifest>(
        loadFromArchive(archive_path::lower(mp), bundle, "AssetBundleManifest"));
    unloadAssetBundle(mp, false);
    if (!_resourceDependencies) return;
    auto manifest = _resourceDependencies;
    // Several archives can name the same dependency; the set makes each one load once per pass.
    std::set<std::string> seen;
    for (const auto& ab : manifest->GetAllAssetBundles())
        for (const auto& dep : manifest->GetDirectDependencies(ab))
            if (seen.insert(dep).second) loadSingleDpnImp(name, dep);
}

void ResourceLoader::loadSingleDpnImp(const std::string& name, const std::string& abName) {
    // Only dependencies with "common" in their name are kept open; the comparison uses the
    // manifest's own spelling, before lower-casing.
    if (abName.find("common") == std::string::npos) return;
    std::string path = archive_path::lower(name) + "/" + archive_path::lower(abName);
    // Kept already (an earlier loadDependenciesAB): a second copy would never be closed.
    for (size_t i = 0; i < _systemDependenciesPaths.size(); ++i)
        if (_systemDependenciesPaths[i] == path && !_systemDependenciesAB[i]->unloaded()) return;
    BundlePtr bundle = getAssetbundle(path);
    // Taken out of the cache so that removeAllAssetbundles cannot close it; from here the
    // dependency lists keep it. For a failed open this drops the null entry, so a later call can
    // try again.
    _SystemBundles.erase(path);
    if (bundle) {
        _systemDependenciesAB.push_back(bundle);
        // Both lists grow together, because the check above pairs path and archive by index.
        _systemDependenciesPaths.push_back(path);
    }
}

void ResourceLoader::removeAllDependenciesAB(bool flag) {
    // No null test is needed, as loadSingleDpnImp stores only archives that opened.
    for (auto& bundle : _systemDependenciesAB) bundle->Unload(flag);
    _systemDependenciesAB.clear();
    _systemDependenciesPaths.clear();
}
