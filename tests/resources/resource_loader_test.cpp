/*
 * Checks how a ResourceLoader finds, opens, caches and releases archives and loads assets from
 * them, mostly through UIResource. Synchronous calls finish at once, while asynchronous ones are
 * routines that move on only when frames() steps the world. Both share the cache seen through
 * systemBundles(), keyed by lower-case path, and opens still running are seen through inFlight().
 * openCopies() asks the engine itself how many copies of a file are open, which reveals a
 * duplicate that the cache could not show. Dependencies from loadDependenciesAB() are kept in a
 * list of their own, apart from the cache.
 */
#include "resources/resource_loader.h"

#include <fstream>
#include <functional>
#include <iterator>

#include <gtest/gtest.h>

#include "resources/common_resource.h"
#include "resources/model_resource.h"
#include "resources/resource_fixture.h"
#include "resources/ui_resource.h"

using engine::assets::Asset;
using engine::assets::AssetBundle;
using engine::assets::Template;
using engine::assets::TextAsset;
using BundlePtr = ResourceLoader::BundlePtr;

namespace {

class ResourceLoaderTest : public ResourceFixture {
protected:
    ResourceLoaderTest() {
        install.archive("ui/icons.ab", {{"a.txt", "alpha"}, {"b.txt", "beta"}});
        ui = loader<UIResource>();
    }
    // The full path of the installed archive, in the form an open bundle reports as its path, for
    // use with openCopies().
    std::string icons() const { return install / "ui/icons.ab"; }

    // Starts an asynchronous open and records what its callback receives.
    void openAsync(const std::string& path, std::vector<BundlePtr>& got) {
        // The vector is captured by reference, so it has to outlive the routine. Null results are
        // recorded as well, which lets a test tell a failed open from one that never called back.
        ui->startRoutine(ui->getAssetbundleAsync(path, [&got](BundlePtr b) { got.push_back(std::move(b)); }));
    }

    UIResource* ui = nullptr;
};

template <class T>
struct Received {
    // The call count is kept beside the value because a null value alone cannot tell a failed load
    // from a callback that never ran. The callback holds this object's address, so it must not be
    // moved or destroyed while a load is pending.
    int calls = 0;
    std::shared_ptr<T> value;
    std::function<void(std::shared_ptr<T>)> callback() {
        return [this](std::shared_ptr<T> v) {
            ++calls;
            value = std::move(v);
        };
    }
};

}  // namespace

TEST_F(ResourceLoaderTest, SynchronousOpenGoesThroughTheCache) {
    BundlePtr a = ui->getAssetbundle("ui/icons.ab");
    ASSERT_TRUE(a);
    // The key ignores case, so this returns the very same archive and opens no second copy.
    EXPECT_EQ(ui->getAssetbundle("UI/Icons.ab"), a);
    EXPECT_EQ(openCopies(icons()), 1u);
    EXPECT_FALSE(ui->getAssetbundle(""));
    EXPECT_TRUE(ui->systemBundles().count("ui/icons.ab"));
}

TEST_F(ResourceLoaderTest, FailedOpenIsRememberedUntilRemoved) {
    // The failure is stored as an entry with a null archive. The next request finds that entry and
    // does not look at the disk, but it still logs the error, hence two messages.
    EXPECT_FALSE(ui->getAssetbundle("ui/late.ab"));
    install.archive("ui/late.ab", {{"x", "1"}});  // appears afterwards: not tried again
    EXPECT_FALSE(ui->getAssetbundle("ui/late.ab"));
    EXPECT_EQ(log.count("想加载AB包？不存在的！:" + install / "ui/late.ab"), 2u);
    ASSERT_TRUE(ui->systemBundles().count("ui/late.ab"));

    ui->unloadAssetBundle("ui/late.ab");  // removes the recorded failure
    EXPECT_TRUE(ui->getAssetbundle("ui/late.ab"));
}

TEST_F(ResourceLoaderTest, SynchronousAssetLoads) {
    // The archive also holds an asset called plain "main" that is no template, so loading "main"
    // as a prefab can succeed only if the suffix is added first.
    install.archive("scriptprefab.ab", {{"main.prefab", R"({"name": "main"})"}, {"main", "not a template"}});
    auto* common = loader<CommonResource>();
    EXPECT_EQ(ui->loadResource<TextAsset>("ui/icons/a.txt")->text(), "alpha");

    EXPECT_FALSE(ui->loadResource<TextAsset>("ui/icons/none.txt"));
    EXPECT_TRUE(log.contains("？？？？？加载资源 LoadAsset失败，问题文件路径：ui/icons/none.txt"));
    EXPECT_FALSE(ui->loadResource<Template>("ui/icons/a.txt"));  // present, of another type

    // Cleared so that the next check can demand exactly one line for a path that belongs to
    // another loader.
    log.clear();
    EXPECT_FALSE(ui->loadResource<TextAsset>("Models/a/b.txt"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
    EXPECT_TRUE(
        log.contains("？？？？？加载资源 LoadAsset失败，请保持调用者和资源路径相符，问题文件路径：Models/a/b.txt"));

    // ".prefab" is appended unless the path already ends in it.
    EXPECT_EQ(common->loadPrefab("ScriptPrefab/Camera/main")->root().name, "main");
    EXPECT_EQ(common->loadPrefab("ScriptPrefab/Camera/main.prefab")->root().name, "main");
    // The name contains .prefab but does not end in it, so the suffix is appended and no such
    // asset exists.
    EXPECT_FALSE(common->loadPrefab("ScriptPrefab/Camera/main.prefab.bak"));
}

TEST_F(ResourceLoaderTest, AsynchronousLoadsOfOneArchiveShareOneOpen) {
    Received<TextAsset> a, b;
    ui->loadResourceAsync<TextAsset>("ui/icons/a.txt", a.callback());
    ui->loadResourceAsync<TextAsset>("ui/icons/b.txt", b.callback());
    // Two loads from ui/icons.ab wait on one open; the second joins the first and does not start
    // its own.
    EXPECT_EQ(ui->inFlight().size(), 1u);
    frames(4);
    ASSERT_EQ(a.calls, 1);
    ASSERT_EQ(b.calls, 1);
    EXPECT_EQ(a.value->text(), "alpha");
    EXPECT_EQ(b.value->text(), "beta");
    EXPECT_EQ(openCopies(icons()), 1u);
    EXPECT_TRUE(ui->inFlight().empty());
}

// Whatever goes wrong, a waiting caller gets one answer, null. The cases are a missing asset, a
// path of another loader, a missing archive, an empty path and an asset of the wrong type.
TEST_F(ResourceLoaderTest, EveryAsynchronousLoadCallsBackExactlyOnce) {
    Received<TextAsset> missingAsset, foreign, missingArchive, empty, wrongType;
    ui->loadResourceAsync<TextAsset>("ui/icons/none.txt", missingAsset.callback());
    ui->loadResourceAsync<TextAsset>("Data/Chess", foreign.callback());
    ui->loadResourceAsync<TextAsset>("ui/nothing/x.txt", missingArchive.callback());
    ui->loadResourceAsync<TextAsset>("", empty.callback());
    // A null template adds 1 and a real one adds 2, so a total of 1 means a single call that
    // delivered null.
    ui->loadPrefabAsync("ui/icons/a.txt", [&](std::shared_ptr<Template> t) { wrongType.calls += 1 + !!t; });
    ui->loadResourceAsync<TextAsset>("ui/icons/a.txt", nullptr);  // no callback: nothing at all
    // The empty path is answered inside the call itself, before any frame has passed.
    EXPECT_EQ(empty.calls, 1);
    frames(5);
    for (auto* r : {&missingAsset, &foreign, &missingArchive, &empty}) {
        EXPECT_EQ(r->calls, 1);
        EXPECT_FALSE(r->value);
    }
    EXPECT_EQ(wrongType.calls, 1);
    EXPECT_TRUE(
        log.contains("严重错误：_loadAssetAsync objectPath====ui/nothing/x.txt  assetbundlePath:ui/nothing.ab"));
    EXPECT_TRUE(log.contains("请保持调用者和资源路径相符，问题文件路径：Data/Chess"));
}

// The asynchronous load takes the name as given. The archive holds only main.prefab, so the bare
// name yields null here although loadPrefab() accepts it.
TEST_F(ResourceLoaderTest, LoadPrefabAsyncNeverAppends) {
    install.archive("scriptprefab.ab", {{"main.prefab", R"({"name": "main"})"}});
    auto* common = loader<CommonResource>();
    Received<Template> bare, full;
    common->loadPrefabAsync("ScriptPrefab/Camera/main", bare.callback());
    common->loadPrefabAsync("ScriptPrefab/Camera/main.prefab", full.callback());
    frames(4);
    EXPECT_EQ(bare.calls, 1);
    EXPECT_FALSE(bare.value);
    ASSERT_TRUE(full.value);
}

TEST_F(ResourceLoaderTest, OverlappingAsynchronousOpensEndWithOneArchive) {
    std::vector<BundlePtr> got;
    openAsync("ui/icons.ab", got);
    // Differs from the first request only in case, so both must lead to the same archive and the
    // same cache entry.
    openAsync("UI/icons.ab", got);
    frames(3);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0]);
    EXPECT_EQ(got[0], got[1]);
    EXPECT_EQ(ui->systemBundles().at("ui/icons.ab"), got[0]);
    EXPECT_EQ(openCopies(icons()), 1u);

    openAsync("ui/icons.ab", got);  // cached now: at once
    EXPECT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2], got[0]);
}

TEST_F(ResourceLoaderTest, RemoveAllWhileAnOpenIsInFlightStoresItInTheEmptiedCache) {
    // This archive is not installed, so the call leaves a recorded failure that gives the cache
    // something to empty.
    ui->getAssetbundle("ui/other.ab");
    std::vector<BundlePtr> got;
    openAsync("ui/icons.ab", got);
    // Emptying the cache does not cancel the open. It finishes later, calls back with a usable
    // archive and becomes the only entry.
    ui->removeAllAssetbundles(false);
    EXPECT_TRUE(ui->systemBundles().empty());
    frames(2);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0]);
    EXPECT_EQ(ui->systemBundles().size(), 1u);
    EXPECT_EQ(ui->systemBundles().at("ui/icons.ab"), got[0]);
}

TEST_F(ResourceLoaderTest, AsynchronousOpenFinishingAfterASynchronousOneKeepsOneCopy) {
    std::vector<BundlePtr> got;
    openAsync("ui/icons.ab", got);
    // The synchronous call does not wait for the running open and stores its archive first. When
    // the routine ends it must hand out that archive, leave it open and keep no second copy.
    BundlePtr sync = ui->getAssetbundle("ui/icons.ab");
    frames(2);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], sync);
    EXPECT_EQ(ui->systemBundles().at("ui/icons.ab"), sync);
    EXPECT_EQ(openCopies(icons()), 1u);
    EXPECT_FALSE(sync->unloaded());
}

TEST_F(ResourceLoaderTest, LaterRequestsDoNotWaitForAnOpenWhoseRoutineWasStopped) {
    std::vector<BundlePtr> first, later;
    openAsync("ui/icons.ab", first);
    // The stopped routine never reaches its callback. A later request for the same path has to
    // start a fresh open, since joining the stopped one would mean waiting forever.
    ui->stopAllRoutines();
    frames(2);
    EXPECT_TRUE(first.empty());
    openAsync("ui/icons.ab", later);
    frames(2);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_TRUE(later[0]);
    EXPECT_TRUE(ui->inFlight().empty());
    EXPECT_EQ(openCopies(icons()), 1u);
}

TEST_F(ResourceLoaderTest, LoadInFlightOnAnUnloadedArchiveYieldsNothing) {
    Received<TextAsset> got;
    ui->loadResourceAsync<TextAsset>("ui/icons/a.txt", got.callback());
    frames(1);  // the archive is open, the asset load is running
    ASSERT_TRUE(ui->systemBundles().count("ui/icons.ab"));
    // Takes the archive away in the middle of the asset load, which must still call back once,
    // with null.
    ui->forceUnloadAssetBundle("ui/icons.ab");
    frames(2);
    EXPECT_EQ(got.calls, 1);
    EXPECT_FALSE(got.value);
}

// A copy under Patch in the writable folder is preferred to the installed one. Each row spoils
// that copy in another way, and both kinds of load must then fall back to the installed archive
// and log the patched path once.
TEST_F(ResourceLoaderTest, ADamagedPatchedCopyGivesWayToTheInstalledOne) {
    const std::string patched = writable / "Patch/ui/icons.ab";
    // The text differs from the installed "alpha", so the loaded content tells which copy it came
    // from.
    auto goodPatch = [&] { writable.archive("Patch/ui/icons.ab", {{"a.txt", std::string(4000, 'P')}}); };
    auto bytes = [&] {
        std::ifstream in(patched, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    struct Row {
        const char* what;
        // When false, the file cannot be opened as an archive and the fallback happens on opening.
        // When true, the archive opens and the fallback waits until an asset cannot be read from
        // it.
        bool opens;  // the damage shows only when an asset is read
        std::function<void()> damage;
    } rows[] = {
        {"corrupt", false, [&] { writable.write("Patch/ui/icons.ab", std::string(600, 'x')); }},
        {"truncated", false,
         [&] {
             goodPatch();
             std::string b = bytes();
             writable.write("Patch/ui/icons.ab", b.substr(0, b.size() / 2));
         }},
        {"empty", false, [&] { writable.write("Patch/ui/icons.ab", ""); }},
        {"one flipped byte", true,
         [&] {
             goodPatch();
             std::string b = bytes();
             // An exclusive or with a non-zero value always changes the byte, and the file keeps
             // its length.
             b[40] ^= 0x55;
             writable.write("Patch/ui/icons.ab", b);
         }},
        {"lacking the asset", true,
         [&] {
             writable.archive("Patch/ui/icons.ab", {{"other.txt", "o"}});
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        r.damage();
        // Drops the cached archives and the remembered path, so the patched copy is tried afresh
        // in each round and again before the asynchronous half.
        ui->removeAllAssetbundles(true);
        log.clear();
        auto sync = ui->loadResource<TextAsset>("ui/icons/a.txt");
        ASSERT_TRUE(sync);
        EXPECT_EQ(sync->text(), "alpha");
        // By now the installed archive has taken over, so this load causes no second message.
        EXPECT_EQ(ui->loadResource<TextAsset>("ui/icons/b.txt")->text(), "beta");
        EXPECT_EQ(log.count("patched archive " + patched), 1u);
        EXPECT_EQ(ui->getFullPath("ui/icons.ab"), icons());

        ui->removeAllAssetbundles(true);
        log.clear();
        Received<TextAsset> got;
        std::vector<BundlePtr> opened;
        ui->loadResourceAsync<TextAsset>("ui/icons/a.txt", got.callback());
        openAsync("ui/icons.ab", opened);
        openAsync("ui/icons.ab", opened);
        frames(4);
        ASSERT_TRUE(got.value);
        EXPECT_EQ(got.value->text(), "alpha");
        ASSERT_EQ(opened.size(), 2u);
        // Callers that asked only for the archive may receive the patched copy if it opens, as
        // they read no asset that would show the damage. The cache still ends with the installed
        // one.
        for (const BundlePtr& b : opened) EXPECT_TRUE(b && b->path() == (r.opens ? patched : icons()));
        EXPECT_EQ(ui->systemBundles().at("ui/icons.ab")->path(), icons());
        EXPECT_EQ(log.count("patched archive " + patched), 1u);
    }

    // A mended patch is taken again once the path memo is cleared.
    goodPatch();
    ui->removeAllAssetbundles(true);
    EXPECT_EQ(ui->loadResource<TextAsset>("ui/icons/a.txt")->text(), std::string(4000, 'P'));
}

// unloadAssetBundle() closes the archive but leaves loaded assets alive, while
// forceUnloadAssetBundle() destroys them too. Both drop the cache entry, and a path that was never
// opened is ignored.
TEST_F(ResourceLoaderTest, UnloadFlags) {
    auto kept = ui->loadResource<TextAsset>("ui/icons/a.txt");
    ui->unloadAssetBundle("UI/ICONS.ab");
    EXPECT_FALSE(kept->destroyed());
    EXPECT_TRUE(ui->systemBundles().empty());
    EXPECT_EQ(openCopies(icons()), 0u);

    auto gone = ui->loadResource<TextAsset>("ui/icons/a.txt");
    ui->forceUnloadAssetBundle("ui/icons.ab");
    EXPECT_TRUE(gone->destroyed());
    ui->unloadAssetBundle("never/opened.ab");  // ignored
}

TEST_F(ResourceLoaderTest, CommonDependenciesAreKeptOnceOutsideTheCache) {
    // Two bundles name common/shared.ab, yet it must be kept once.
    install.archive("models/models", {{"AssetBundleManifest", R"({"AssetBundles": [
        {"name": "a.ab", "dependencies": ["common/shared.ab", "fx/tree.ab"]},
        {"name": "b.ab", "dependencies": ["common/shared.ab"]}]})"}});
    install.archive("models/common/shared.ab", {{"x", "1"}});
    install.archive("models/fx/tree.ab", {{"x", "1"}});
    auto* models = loader<ModelResource>();
    const std::string shared = install / "models/common/shared.ab";

    models->loadDependenciesAB("Models");
    ASSERT_EQ(models->systemDependencies().size(), 1u);
    EXPECT_EQ(models->systemDependencies()[0]->path(), shared);
    EXPECT_EQ(openCopies(install / "models/fx/tree.ab"), 0u);  // not "common": not opened
    EXPECT_EQ(openCopies(install / "models/models"), 0u);      // the manifest's archive is let go
    EXPECT_TRUE(models->systemBundles().empty());

    models->loadDependenciesAB("Models");  // a second call opens no second copy
    EXPECT_EQ(models->systemDependencies().size(), 1u);
    EXPECT_EQ(openCopies(shared), 1u);

    models->removeAllAssetbundles(true);  // kept ones stay open
    EXPECT_EQ(openCopies(shared), 1u);
    models->removeAllDependenciesAB(false);
    EXPECT_TRUE(models->systemDependencies().empty());
    EXPECT_EQ(openCopies(shared), 0u);

    // The manifest can be read again after its archive was closed, and reading it leaves nothing
    // in the cache.
    auto manifest = models->getABManifest();
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->GetAllAssetBundles().size(), 2u);
    EXPECT_TRUE(models->systemBundles().empty());
}

// The base class promises no files and calls no step, but its routine still waits one frame before
// it is done.
TEST_F(ResourceLoaderTest, BaseStepsTakeOneFrameAndNeverStep) {
    auto* base = loader<ResourceLoader>();
    int steps = 0;
    EXPECT_EQ(base->getPreloadFileCount(), 0);
    auto h = base->startRoutine(base->preloadAsync([&] { ++steps; }));
    EXPECT_FALSE(h.done());
    frames(1);
    EXPECT_TRUE(h.done());
    EXPECT_EQ(steps, 0);
}
