// Shader loader (cache, warm-up once) and common-object loader (one archive, ".prefab" rules).
#include <gtest/gtest.h>

#include "foundation/helper_tool.h"
#include "platform/engine/renderer.h"
#include "resource_fixture.h"
#include "resources/common_resource.h"
#include "resources/shader_resource.h"

namespace {

using engine::GameObject;
using engine::assets::ShaderVariantCollection;

// One archive holds a shader and a variant collection, and the loader under test is created after
// it is written.
class ShaderResourceTest : public ResourceFixture {
protected:
    ShaderResourceTest() {
        install.archive("shaders.ab",
                        {{"Standard.shader", ""}, {"Objects.shadervariants", R"({"variants":["Standard"]})"}});
        shaders = loader<ShaderResource>();
    }
    // The step callback must run exactly once, matching getPreloadFileCount(), which is 1; a
    // progress bar that adds up steps would otherwise miss its total.
    void preload() {
        int steps = 0;
        shaders->startRoutine(shaders->preloadAsync([&] { ++steps; }));
        frames(2);
        EXPECT_EQ(steps, 1);
    }
    // Runs the loader's part of a scene load, which must end within two frames.
    void sceneLoad() {
        auto h = shaders->startRoutine(shaders->loadScene());
        frames(2);
        EXPECT_TRUE(h.done());
    }
    ShaderResource* shaders = nullptr;
};

TEST_F(ShaderResourceTest, PreloadOpensTheArchiveAndShadersAreCachedByName) {
    EXPECT_EQ(shaders->getPreloadFileCount(), 1);
    preload();
    EXPECT_TRUE(log.contains("ShaderResource loaded"));
    ASSERT_EQ(shaders->systemBundles().count("shaders.ab"), 1u);

    auto standard = shaders->getShader("Standard");
    ASSERT_NE(standard, nullptr);
    // With the archive closed, the next answer can only come from shaderList.
    shaders->unloadAssetBundle("shaders.ab", false);
    EXPECT_EQ(shaders->getShader("Standard"), standard);  // from the list: no second load
    EXPECT_EQ(openCopies(install / "shaders.ab"), 0u);

    log.clear();
    EXPECT_EQ(shaders->getShader("Missing"), nullptr);
    EXPECT_EQ(shaders->getShader("Missing"), nullptr);  // not remembered: looked up again
    EXPECT_EQ(log.count("问题文件路径：Shaders/Missing.shader"), 2u);
    // Only the shader that was found is kept; the two misses left no null entry behind.
    EXPECT_EQ(shaders->shaderList.size(), 1u);
}

TEST_F(ShaderResourceTest, HelperToolsTakeTheirShadersFromTheLiveLoader) {
    preload();
    auto own = std::make_shared<engine::assets::Material>("child(Instance)", "Unlit");
    GameObject* root = GameObject::create("root");
    GameObject* child = GameObject::create("child");
    child->transform()->setParent(root->transform(), false);
    // The renderer sits on the child and not on the root, so the new shader arrives only if the
    // helper walks down the tree.
    child->addComponent<engine::MeshRenderer>()->setMaterials({own});
    HelperTool::SetMatRecursively(root->transform(), "Standard");
    EXPECT_EQ(own->shader(), shaders->getShader("Standard"));

    // The helper looks up the loader at each call. Once the loader is destroyed, the call must end
    // with a log line instead of using the dead object.
    engine::destroyNow(shaders->gameObject());
    HelperTool::SetMatRecursively(root->transform(), "Standard");
    EXPECT_EQ(log.count("SetMatRecursively: no shader loader for Standard"), 1u);
}

TEST_F(ShaderResourceTest, WarmUpOnceBetweenUnloadsAlsoWithACollectionMissing) {
    preload();
    // Holding the collection lets the test read its own warm-up count as well as the log lines.
    auto objects = shaders->loadResource<ShaderVariantCollection>("Shaders/Objects.shadervariants");
    ASSERT_NE(objects, nullptr);
    log.clear();
    sceneLoad();
    // The scene load has already warmed the shaders, so this direct call must do nothing: the
    // count stays at 1, with one begin and one end line.
    shaders->warmupAllShaders();
    EXPECT_TRUE(shaders->shaderWarmUp);
    EXPECT_EQ(objects->warmUpCount(), 1);
    EXPECT_EQ(log.count("WarmupShader begin: "), 1u);
    EXPECT_EQ(log.count("WarmupShader end: "), 1u);

    // Unloading clears both the flag and the shader list, so the next scene load warms up again.
    shaders->unload(false);
    EXPECT_FALSE(shaders->shaderWarmUp);
    EXPECT_TRUE(shaders->shaderList.empty());
    sceneLoad();
    EXPECT_TRUE(shaders->shaderWarmUp);
    // The log was not cleared in between, so 2 is the first warm-up plus this one.
    EXPECT_EQ(log.count("WarmupShader begin: "), 2u);
}

TEST_F(ShaderResourceTest, MissingArchiveStillCountsItsStep) {
    // Removed before the preload, so the open fails; preload() still expects its one step.
    std::filesystem::remove(install / "shaders.ab");
    preload();
    EXPECT_EQ(shaders->getShader("Standard"), nullptr);
    shaders->warmupAllShaders();
    // The flag is set even though there was nothing to warm up, so later calls do not try again
    // until an unload.
    EXPECT_TRUE(shaders->shaderWarmUp);
}

// Both prefabs lie in one archive, so its cache entry and open copies cover all loads of these
// tests.
class CommonResourceTest : public ResourceFixture {
protected:
    CommonResourceTest() {
        install.archive("scriptprefab.ab",
                        {{"Main.prefab", R"({"name":"Main"})"}, {"ua_1.prefab", R"({"name":"ua_1"})"}});
        common = loader<CommonResource>();
    }
    CommonResource* common = nullptr;
};

TEST_F(CommonResourceTest, SynchronousLoadsFromTheOneArchive) {
    GameObject* parent = GameObject::create("ui");
    // A camera is asked for by its bare name: "Main" finds "Main.prefab" in the archive.
    GameObject* camera = common->loadCamera("Main", parent->transform());
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->name(), "Main(Clone)");
    EXPECT_EQ(camera->transform()->parent(), parent->transform());
    GameObject* ua = common->loadGameObject("ScriptPrefab/UA/ua_1", nullptr);
    ASSERT_NE(ua, nullptr);
    EXPECT_EQ(ua->transform()->parent(), nullptr);
    // The synchronous load takes the path with or without ".prefab"; the asynchronous one below
    // needs it written out.
    EXPECT_NE(common->loadGameObject("ScriptPrefab/UA/ua_1.prefab", nullptr), nullptr);
    EXPECT_EQ(common->loadGameObject("ScriptPrefab/UA/ua_2", nullptr), nullptr);
    EXPECT_EQ(common->loadCamera("Side", nullptr), nullptr);
    // Three successful loads and two misses all used the same archive, so one entry is cached.
    EXPECT_EQ(common->systemBundles().size(), 1u);

    // Ending a scene closes the archive, but the loader stays usable.
    auto h = common->startRoutine(common->unloadScene());
    frames(2);
    EXPECT_TRUE(h.done());
    EXPECT_EQ(openCopies(install / "scriptprefab.ab"), 0u);
    EXPECT_NE(common->loadGameObject("ScriptPrefab/UA/ua_1", nullptr), nullptr);  // opened again
}

TEST_F(CommonResourceTest, AsynchronousLoadCallsBackOnlyWithAnInstance) {
    GameObject* parent = GameObject::create("ui");
    std::vector<GameObject*> made;
    auto keep = [&](GameObject* o) { made.push_back(o); };
    common->loadGameObjectAsync("ScriptPrefab/UA/ua_1.prefab", parent->transform(), keep);
    common->loadGameObjectAsync("ScriptPrefab/UA/ua_1", nullptr, keep);  // unchanged: no such asset
    common->loadGameObjectAsync("", nullptr, keep);
    // This call and the one before have no usable path, yet the null-path line is expected only
    // once, so an empty path and an absent one are not treated alike.
    common->loadGameObjectAsync(std::nullopt, nullptr, keep);
    common->loadGameObjectAsync("ScriptPrefab/UA/ua_1.prefab", nullptr, nullptr);
    frames(6);
    // Five calls make one instance. A load that fails does not call back with null, so a caller
    // that waits for the callback hears nothing of the failure.
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->transform()->parent(), parent->transform());
    EXPECT_EQ(log.count("loadGameObjectAsync path is null"), 1u);
    EXPECT_EQ(log.count("loadGameObjectAsync callback is null"), 1u);
}

}  // namespace
