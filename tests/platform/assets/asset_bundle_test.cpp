/*
 * Opens a small bundle written to a scratch folder and follows its life: loading assets by name
 * and type, loading over frames, releasing unused assets and unloading. Loaded assets are shared
 * pointers that the bundle also keeps, so the tests tell apart an asset that someone holds, one
 * that only the bundle holds and one that was destroyed. Async operations finish only when the
 * world is stepped.
 */
#include "platform/assets/asset_bundle.h"

#include <gtest/gtest.h>

#include "platform/assets/asset_bundle_manifest.h"
#include "platform/assets/object_tree.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "support/temp_dir.h"

using engine::assets::Asset;
using engine::assets::AssetBundle;
using engine::assets::AssetBundleManifest;
using engine::assets::Template;
using engine::assets::TextAsset;

namespace {

class AssetBundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The bundle has one asset of each kind the tests ask for, plus broken.prefab, whose
        // single brace can be stored but not decoded.
        dir.archive("ui.ab", {{"a.txt", "alpha"},
                              {"login.prefab", R"({"name": "login"})"},
                              {"broken.prefab", "{"},
                              {"AssetBundleManifest", R"({"AssetBundles": [{"name": "ui.ab"}]})"}});
    }
    engine::World world;
    testsupport::TempDir dir;
};

}  // namespace

TEST_F(AssetBundleTest, LoadsTypedAssetsOnceEach) {
    auto b = AssetBundle::LoadFromFile(dir / "ui.ab");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->name(), "ui.ab");
    EXPECT_TRUE(b->Contains("a.txt"));
    auto text = b->LoadAsset<TextAsset>("a.txt");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "alpha");
    EXPECT_EQ(b->LoadAsset("a.txt"), text);  // one object per asset
    EXPECT_TRUE(b->LoadAsset<Template>("login.prefab"));
    EXPECT_FALSE(b->LoadAsset<Template>("a.txt"));  // wrong type
    EXPECT_TRUE(b->LoadAsset<AssetBundleManifest>("AssetBundleManifest"));
    // Only login.prefab counts: broken.prefab cannot be decoded and the other entries are not
    // templates.
    EXPECT_EQ(b->LoadAllAssets<Template>().size(), 1u);
}

TEST_F(AssetBundleTest, UndecodableAssetIsLoggedAndNothing) {
    engine::Log::Capture log;
    auto b = AssetBundle::LoadFromFile(dir / "ui.ab");
    // A bad asset gives a null result and a log line naming it, so the caller has to test the
    // pointer.
    EXPECT_FALSE(b->LoadAsset("broken.prefab"));
    EXPECT_TRUE(log.contains("broken.prefab"));
}

TEST_F(AssetBundleTest, MissingFileGivesNothing) {
    engine::Log::Capture log;
    EXPECT_FALSE(AssetBundle::LoadFromFile(dir / "none.ab"));
}

TEST_F(AssetBundleTest, UnloadWithAndWithoutDestroy) {
    auto b = AssetBundle::LoadFromFile(dir / "ui.ab");
    auto kept = b->LoadAsset("a.txt");
    // With false, assets already handed out live on, but the bundle gives out nothing more and
    // lists no names.
    b->Unload(false);
    EXPECT_TRUE(b->unloaded());
    EXPECT_FALSE(kept->destroyed());
    EXPECT_FALSE(b->LoadAsset("a.txt"));
    EXPECT_TRUE(b->GetAllAssetNames().empty());

    auto c = AssetBundle::LoadFromFile(dir / "ui.ab");
    auto gone = c->LoadAsset("a.txt");
    // With true, the assets are destroyed even while held. The pointer in gone stays valid, so the
    // flag can still be read.
    c->Unload(true);
    EXPECT_TRUE(gone->destroyed());
}

TEST_F(AssetBundleTest, AsyncOperationsTakeAFrame) {
    auto open = AssetBundle::LoadFromFileAsync(dir / "ui.ab");
    // Not done before a frame has passed, even though the file is small and local.
    EXPECT_FALSE(open->isDone());
    world.step(0.1);
    ASSERT_TRUE(open->isDone());
    auto b = open->assetBundle();
    ASSERT_TRUE(b);

    auto load = b->LoadAssetAsync("a.txt");
    EXPECT_FALSE(load->isDone());
    world.step(0.1);
    EXPECT_EQ(load->asset<TextAsset>()->text(), "alpha");

    auto failed = AssetBundle::LoadFromFileAsync(dir / "none.ab");
    engine::Log::Capture log;
    world.step(0.1);
    // A failed open also counts as done; the missing bundle is the sign of failure.
    EXPECT_TRUE(failed->isDone());
    EXPECT_FALSE(failed->assetBundle());
}

TEST_F(AssetBundleTest, LoadInFlightOnAnUnloadedArchiveYieldsNothing) {
    auto b = AssetBundle::LoadFromFile(dir / "ui.ab");
    auto load = b->LoadAssetAsync("a.txt");
    // Unloads between the request and the frame that would serve it. The operation must still
    // finish, or whoever waits on it would wait for ever.
    b->Unload(true);
    world.step(0.1);
    EXPECT_TRUE(load->isDone());
    EXPECT_FALSE(load->asset());
}

TEST_F(AssetBundleTest, OpenArchivesAreListedUntilUnloaded) {
    // Counts are compared with this starting value, because the list is shared and may already
    // hold bundles from elsewhere.
    auto before = AssetBundle::GetAllLoadedAssetBundles().size();
    auto a = AssetBundle::LoadFromFile(dir / "ui.ab");
    auto b = AssetBundle::LoadFromFile(dir / "ui.ab");
    // Opening the same file twice gives two separate entries.
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), before + 2);
    a->Unload(false);
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), before + 1);
}

TEST_F(AssetBundleTest, ReleaseOfUnusedAssetsDropsOnlyUnheldOnes) {
    auto b = AssetBundle::LoadFromFile(dir / "ui.ab");
    auto held = b->LoadAsset("a.txt");
    // A weak pointer watches the asset without holding it, so the bundle is its only owner.
    std::weak_ptr<Asset> unheld = b->LoadAsset("login.prefab");
    auto op = engine::assets::Resources::UnloadUnusedAssetsAsync();
    // The request alone drops nothing; the release happens in the next frame.
    EXPECT_FALSE(unheld.expired());
    world.step(0.1);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(unheld.expired());
    // The held asset is still the one the bundle knows, so loading it again makes no second copy.
    EXPECT_EQ(b->LoadAsset("a.txt"), held);
}
