// Model and avatar loaders: manifest dependencies, instances under a parent, scene unloads.
#include "resources/model_resource.h"

#include <gtest/gtest.h>

#include "resource_fixture.h"
#include "resources/avatar_resource.h"

namespace {

using engine::GameObject;

// common/base.ab is a dependency of both bundles, so the single open copy expected after
// preloading also shows that a repeated name is opened once. hero/shared.ab is listed to prove the
// opposite case: a dependency outside common/ stays closed.
const char* kModelManifest = R"({"AssetBundles":[
    {"name":"hero/h1.ab","dependencies":["common/base.ab","hero/shared.ab"]},
    {"name":"hero/h2.ab","dependencies":["common/base.ab"]}]})";

class ModelResourceTest : public ResourceFixture {
protected:
    ModelResourceTest() {
        install.archive("models/models", {{"AssetBundleManifest", kModelManifest}});
        install.archive("models/common/base.ab", {{"base.mat", ""}});
        install.archive("models/hero/shared.ab", {{"x", "x"}});
        install.archive("models/hero/h1.ab", {{"h1.prefab", R"({"name":"h1","transform":{"position":[1,2,3]}})"},
                                              {"skin.mat", R"({"shader":"Standard"})"},
                                              {"run.anim", R"({"length":2})"}});
        models = loader<ModelResource>();
    }
    // Runs the preload routine to its end and requires exactly one step. The missing-manifest test
    // calls it too, so the step has to be reported even when there is nothing to open.
    void preload() {
        int steps = 0;
        auto h = models->startRoutine(models->preloadAsync([&] { ++steps; }));
        frames(2);
        EXPECT_TRUE(h.done());
        EXPECT_EQ(steps, 1);
    }

    ModelResource* models = nullptr;
};

// Archives fall into two groups with different lifetimes. Those opened for an instance, such as
// hero/h1.ab, go with the scene, while the common dependencies stay until unload().
TEST_F(ModelResourceTest, PreloadKeepsTheCommonDependenciesAcrossSceneUnloads) {
    EXPECT_EQ(models->getPreloadFileCount(), 1);
    preload();
    EXPECT_EQ(openCopies(install / "models/common/base.ab"), 1u);
    EXPECT_EQ(openCopies(install / "models/hero/shared.ab"), 0u);  // not "common"
    EXPECT_EQ(openCopies(install / "models/models"), 0u);          // the manifest archive is closed

    GameObject* made = nullptr;
    // The path has no Models/ prefix here; the loader finds h1.prefab in models/hero/h1.ab from
    // hero/h1/h1.prefab alone.
    models->loadGameObjectAsync("hero/h1/h1.prefab", nullptr, [&](GameObject* o) { made = o; });
    frames(4);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(openCopies(install / "models/hero/h1.ab"), 1u);

    auto h = models->startRoutine(models->unloadScene());
    frames(2);
    EXPECT_TRUE(h.done());
    EXPECT_EQ(openCopies(install / "models/hero/h1.ab"), 0u);
    EXPECT_EQ(openCopies(install / "models/common/base.ab"), 1u);

    models->unload(false);
    EXPECT_EQ(openCopies(install / "models/common/base.ab"), 0u);
}

// Without a manifest no dependency can be known, so the list stays empty, yet preloading still has
// to finish and count its step.
TEST_F(ModelResourceTest, MissingManifestStillReportsTheStep) {
    std::filesystem::remove(install / "models/models");
    preload();
    EXPECT_TRUE(models->systemDependencies().empty());
}

TEST_F(ModelResourceTest, InstancesUnderTheParentOrAtTheTop) {
    GameObject* parent = GameObject::create("card");
    GameObject* gone = GameObject::create("gone");
    // none and byIdObject start as a non-null address that is never dereferenced. If they end up
    // null, the callback really ran and delivered null.
    GameObject *under = nullptr, *top = nullptr, *none = reinterpret_cast<GameObject*>(1);
    int byIdCalls = 0, id = 0;
    GameObject* byIdObject = reinterpret_cast<GameObject*>(1);
    models->loadGameObjectAsync("hero/h1/h1.prefab", parent->transform(), [&](GameObject* o) { under = o; });
    models->loadGameObjectAsync("hero/h1/h1.prefab", gone->transform(), [&](GameObject* o) { top = o; });
    models->loadGameObjectAsync("hero/h9/h9.prefab", nullptr, [&](GameObject* o) { none = o; });
    models->loadGameObjectAsyncByID(42, "hero/h9/h9.prefab", nullptr,
                                    [&](int i, GameObject* o) { ++byIdCalls, id = i, byIdObject = o; });
    // Destroyed before any frame has passed, so the second load finishes with its parent already
    // gone. The instance is still made, at the top level.
    engine::destroyNow(gone);
    frames(8);
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->name(), "h1(Clone)");
    EXPECT_EQ(under->transform()->parent(), parent->transform());
    // The position comes from the prefab's own transform and is kept as a local position under the
    // card.
    EXPECT_EQ(under->transform()->localPosition(), glm::vec3(1, 2, 3));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->transform()->parent(), nullptr);  // its parent was destroyed meanwhile
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(byIdCalls, 1);
    EXPECT_EQ(id, 42);
    EXPECT_EQ(byIdObject, nullptr);
    // A null template gives null even when the parent is valid.
    EXPECT_EQ(ModelResource::InstantiateObj(nullptr, parent->transform()), nullptr);
}

TEST_F(ModelResourceTest, MaterialsNeedTheFullPathAndAnimationsAreChecked) {
    auto skin = models->loadMaterial("Models/hero/h1/skin.mat");
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->shaderName(), "Standard");
    // The same file without the Models/ prefix is refused and its path logged, unlike the prefab
    // loads above, which take the short form.
    EXPECT_EQ(models->loadMaterial("hero/h1/skin.mat"), nullptr);
    EXPECT_TRUE(log.contains("请保持调用者和资源路径相符，问题文件路径：hero/h1/skin.mat"));

    std::shared_ptr<engine::assets::AnimationClip> clip;
    int calls = 0;
    models->loadAnimationAsync("Models/hero/h1/run.anim", [&](auto c) { ++calls, clip = c; });
    // An empty path is only logged and its callback is not run, which is why calls ends at 1 and
    // not 2. A null callback is likewise only logged.
    models->loadAnimationAsync("", [&](auto) { ++calls; });
    models->loadAnimationAsync("Models/hero/h1/run.anim", nullptr);
    frames(4);
    EXPECT_EQ(calls, 1);
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->length(), 2.0f);
    EXPECT_TRUE(log.contains("loadAnimation path is null"));
    EXPECT_TRUE(log.contains("loadAnimation callback is null : Models/hero/h1/run.anim"));
}

TEST_F(ResourceFixture, AvatarOpensEveryDependencyButShadersAndReopensThemAfterASceneUnload) {
    // Parts/Hair.ab and parts/hair.ab differ only in case and must end as one entry,
    // avatar/parts/hair.ab, with one open copy. Unlike the model loader, this one also takes
    // dependencies outside common/.
    install.archive("avatar/avatar", {{"AssetBundleManifest", R"({"AssetBundles":[
        {"name":"body/b1.ab","dependencies":["Parts/Hair.ab","x/shaders.ab"]},
        {"name":"body/b2.ab","dependencies":["parts/hair.ab","common/skin.ab"]}]})"}});
    install.archive("avatar/parts/hair.ab", {{"h", "h"}});
    install.archive("avatar/common/skin.ab", {{"s", "s"}});
    // The shader archive is really installed, so a count of zero open copies means it was skipped
    // and not that it could not be found.
    install.archive("avatar/x/shaders.ab", {{"s", "s"}});
    auto* avatar = loader<AvatarResource>();
    EXPECT_EQ(AvatarResource::inst.get(), avatar);
    EXPECT_EQ(avatar->getPreloadFileCount(), 0);
    int steps = 0;
    avatar->startRoutine(avatar->preloadAsync([&] { ++steps; }));
    frames(2);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(avatar->systemBundles().count("avatar/parts/hair.ab"), 1u);
    EXPECT_EQ(avatar->systemBundles().count("avatar/common/skin.ab"), 1u);
    EXPECT_EQ(openCopies(install / "avatar/x/shaders.ab"), 0u);
    EXPECT_EQ(openCopies(install / "avatar/parts/hair.ab"), 1u);
    // Holding the pointer keeps the old archive object alive, so its unloaded state can be asked
    // after the loader has let go of it.
    auto hair = avatar->systemBundles().at("avatar/parts/hair.ab");

    auto h = avatar->startRoutine(avatar->unloadScene());
    // The first frame closes the old copy and by the second a fresh one is open under the same
    // key, so the count is 1 again although hair itself is unloaded.
    frames(1);
    EXPECT_TRUE(hair->unloaded());
    frames(1);
    EXPECT_TRUE(h.done());
    EXPECT_EQ(openCopies(install / "avatar/parts/hair.ab"), 1u);
    EXPECT_EQ(avatar->systemBundles().count("avatar/parts/hair.ab"), 1u);
    // A full unload closes the archives without opening them again, which sets it apart from the
    // scene unload above.
    avatar->unload(true);
    EXPECT_EQ(openCopies(install / "avatar/parts/hair.ab"), 0u);
    EXPECT_STREQ(AvatarInfo::Jacket, "upper");
    EXPECT_STREQ(AvatarInfo::Panst, "lower");
}

}  // namespace
