#include <gtest/gtest.h>

#include "resources/archive_path.h"
#include "resources/avatar_resource.h"
#include "resources/common_resource.h"
#include "resources/config_resource.h"
#include "resources/effect_resource.h"
#include "resources/model_resource.h"
#include "resources/resource_fixture.h"
#include "resources/scene_resource.h"
#include "resources/shader_resource.h"
#include "resources/table_resource.h"
#include "resources/ui_resource.h"

namespace {

class ArchiveNaming : public ResourceFixture {};

struct Case {
    const char* loader;
    const char* objectPath;
    const char* archive;
    const char* asset;
};

}  // namespace

TEST_F(ArchiveNaming, EveryLoaderKind) {
    std::map<std::string, ResourceLoader*> loaders{
        {"UIResource", loader<UIResource>()},
        {"TableResource", loader<TableResource>()},
        {"ConfigResource", loader<ConfigResource>()},
        {"ShaderResource", loader<ShaderResource>()},
        {"SceneResource", loader<SceneResource>()},
        {"CommonResource", loader<CommonResource>()},
        {"EffectResource", loader<EffectResource>()},
        {"ModelResource", loader<ModelResource>()},
        {"AvatarResource", loader<AvatarResource>()},
        {"ResourceLoader", loader<ResourceLoader>()},  // as the script archive loader keeps it
    };
    const Case cases[] = {
        {"UIResource", "ui/panel/login.prefab", "ui/panel/login.ab", "login.prefab"},
        {"UIResource", "ui/common/icon/ABC", "ui/common/icon.ab", "ABC"},
        {"UIResource", "ui/common/frames/Frame.prefab", "ui/common/frames.ab", "Frame.prefab"},
        {"UIResource", "ui/Atlas/Main/Pic.png", "ui/atlas/main.ab", "Pic.png"},
        {"UIResource", "UI/panel/login.prefab", "", ""},
        {"UIResource", "Data/Chess", "", ""},
        {"UIResource", "ui", "", ""},
        {"UIResource", "", "", ""},
        {"TableResource", "Data/Chess", "data.ab", "Chess"},
        {"TableResource", "data/Chess", "data.ab", "Chess"},
        {"TableResource", "DATA/Chess", "", ""},
        {"ConfigResource", "ScriptAssets/battle/Conf.asset", "scriptassets.ab", "Conf.asset"},
        {"ShaderResource", "Shaders/Objects.shadervariants", "shaders.ab", "Objects.shadervariants"},
        {"SceneResource", "Map/Battle01/minimap.tga", "map/battle01/minimap.ab", "minimap.tga"},
        {"SceneResource", "Map/Common/Shared/Ground.mat", "map/common/shared.ab", "Ground.mat"},
        {"SceneResource", "Map/abc/minimap", "", "minimap"},  // File kind without a "."
        {"CommonResource", "ScriptPrefab/Camera/Main.prefab", "scriptprefab.ab", "Main.prefab"},
        {"EffectResource", "Effects/fire/Big.prefab", "effects.ab", "Big.prefab"},
        {"ModelResource", "Models/a/b/c.prefab", "models/a/b.ab", "c.prefab"},
        {"ModelResource", "models/x/y", "models/x.ab", "y"},
        {"ModelResource", "MODELS/x/y", "", ""},
        {"AvatarResource", "Avatar/Hero/Body.prefab", "avatar/hero.ab", "Body.prefab"},
        {"ResourceLoader", "lua/x.lua", "", ""},
        {"ResourceLoader", "/x.lua", "", "x.lua"},  // root "" matches, but there is no folder
    };
    for (const auto& c : cases) {
        std::string asset = "unset";
        EXPECT_EQ(loaders.at(c.loader)->getBundlePath(c.objectPath, asset), c.archive)
            << c.loader << " " << c.objectPath;
        EXPECT_EQ(asset, c.asset) << c.loader << " " << c.objectPath;
    }

    const std::pair<const char*, const char*> roots[] = {
        {"UIResource", "ui"},          {"TableResource", "Data"},   {"ConfigResource", "ScriptAssets"},
        {"ShaderResource", "Shaders"}, {"SceneResource", "Map"},    {"CommonResource", "ScriptPrefab"},
        {"EffectResource", "Effects"}, {"ModelResource", "Models"}, {"AvatarResource", "Avatar"},
        {"ResourceLoader", ""},
    };
    for (const auto& [name, root] : roots) EXPECT_EQ(loaders.at(name)->getRoot(), root) << name;
}

TEST_F(ArchiveNaming, FoldersOfTheArchives) {
    EXPECT_EQ(ResourceLoader::WriteablePath(), writable.str() + "/");
    EXPECT_EQ(ResourceLoader::StreamingAssetsPath(), install.str() + "/");
    engine::Application::state().platform = "Android";
    EXPECT_EQ(ResourceLoader::StreamingAssetsPath(), "jar:file://" + install.str() + "!/assets/");
}

TEST_F(ArchiveNaming, PatchedCopyWinsAndTheMemoHoldsUntilCleared) {
    install.archive("ui/panel/login.ab", {{"login.prefab", R"({"name": "installed"})"}});
    writable.archive("Patch/ui/panel/login.ab", {{"login.prefab", R"({"name": "patched"})"}});
    auto* ui = loader<UIResource>();
    auto* other = loader<ModelResource>();
    const std::string patched = writable / "Patch/ui/panel/login.ab";

    ASSERT_TRUE(ui->getAssetbundle("UI/Panel/Login.ab"));  // lower-cased before use
    EXPECT_EQ(ui->getAssetbundle("ui/panel/login.ab")->path(), patched);
    EXPECT_EQ(ui->loadPrefab("ui/panel/login")->root().name, "patched");
    EXPECT_EQ(ui->fileExistMemo().at(patched), true);

    // Deleted after the first test: believed present until the memo is emptied, so the open of
    // the patched copy fails and the installed copy takes its place.
    std::filesystem::remove(patched);
    ui->unloadAssetBundle("ui/panel/login.ab");
    auto fallback = ui->getAssetbundle("ui/panel/login.ab");
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->path(), install / "ui/panel/login.ab");
    EXPECT_TRUE(log.contains("patched archive " + patched + " cannot be opened: using the installed copy"));

    other->checkFileExist(patched);
    other->clearCache();  // another loader's memo is its own
    EXPECT_EQ(ui->fileExistMemo().count(patched), 1u);

    ui->clearCache();
    ui->unloadAssetBundle("ui/panel/login.ab");
    auto installed = ui->getAssetbundle("ui/panel/login.ab");
    ASSERT_TRUE(installed);
    EXPECT_EQ(installed->path(), install / "ui/panel/login.ab");
}

TEST_F(ArchiveNaming, RemoveAllAssetbundlesEmptiesTheMemo) {
    auto* ui = loader<UIResource>();
    ui->getAssetbundle("ui/x.ab");
    EXPECT_FALSE(ui->fileExistMemo().empty());
    ui->removeAllAssetbundles(false);
    EXPECT_TRUE(ui->fileExistMemo().empty());
}

TEST_F(ArchiveNaming, UnsafeRelativePathsAreRefusedBeforeJoining) {
    // A real archive just outside each folder: none of these may reach it.
    install.archive("../outside.ab", {{"a.prefab", R"({"name": "a"})"}});
    install.archive("secret/a.ab", {{"a.prefab", R"({"name": "a"})"}});
    auto* ui = loader<UIResource>();
    const std::string bad[] = {
        "../outside.ab",
        "ui/../../outside.ab",
        "..",
        "ui/..",
        install / "secret/a.ab",
        "ui\\..\\..\\outside.ab",
        std::string("ui/a.ab\0../../outside.ab", 24),
        "c:/outside.ab",
        "file:///etc/passwd",
    };
    for (const auto& p : bad) {
        log.clear();
        EXPECT_FALSE(archive_path::isSafe(p)) << p;
        EXPECT_FALSE(ui->getAssetbundle(p)) << p;
        EXPECT_TRUE(log.contains("unsafe archive path refused")) << p;
        int calls = 0;
        ui->startRoutine(ui->getAssetbundleAsync(p, [&](auto b) {
            ++calls;
            EXPECT_FALSE(b);
        }));
        EXPECT_EQ(calls, 1) << p;
    }
    EXPECT_TRUE(ui->systemBundles().empty());
    EXPECT_TRUE(ui->fileExistMemo().empty());  // not even probed
    EXPECT_FALSE(ui->loadResource<engine::assets::Asset>("ui/../../outside/a.prefab"));
    EXPECT_EQ(openCopies(install / "../outside.ab"), 0u);

    // Names from a manifest are joined the same way: a "common" dependency outside is not opened.
    install.archive("../common.ab", {{"x", "1"}});
    install.archive("models/models", {{"AssetBundleManifest", R"({"AssetBundles": [
        {"name": "a.ab", "dependencies": ["../../common.ab"]}]})"}});
    auto* models = loader<ModelResource>();
    models->loadDependenciesAB("Models");
    EXPECT_TRUE(models->systemDependencies().empty());
    EXPECT_EQ(openCopies(install / "../common.ab"), 0u);

    for (const char* ok : {"ui/panel/login.ab", "models/models", "a..b.ab", "./x.ab"})
        EXPECT_TRUE(archive_path::isSafe(ok)) << ok;
}
