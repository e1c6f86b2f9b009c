/*
 * Checks that PrefabLightmapData can capture baked lighting from the engine and from the renderers
 * under its object, and later write it back. Tests typically call bake() for a known state,
 * capture it with SaveLightmap() or SaveData(), overwrite the engine with scramble(), and apply
 * the stored copy through SetUp() or BecameVisible(). LightmapSettings and RenderSettings are
 * static state shared by the whole process, so the fixture resets them on both sides of each test.
 * LightingLog::Capture lists engine writes in order, and is created only after the baking and
 * capturing so that just the writes of SetUp() appear.
 */
#include "resources/prefab_lightmap_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/lighting_log.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

using ::testing::ElementsAre;
using namespace engine;

namespace {

// A texture that carries a name, so that lightmap lists can be compared as plain text.
struct Texture : Object {
    explicit Texture(std::string n) : name(std::move(n)) {}
    std::string typeName() const override { return "UnityEngine.Texture2D"; }
    std::string name;
};

TextureRef tex(const char* n) { return std::make_shared<Texture>(n); }

// The render settings in the order SetUp() writes them, which is alphabetical. There are 22, and
// the terrain test below counts on that number, so a setting added here changes its total too.
const char* const kRenderSettings[] = {
    "RenderSettings.ambientEquatorColor",
    "RenderSettings.ambientGroundColor",
    "RenderSettings.ambientIntensity",
    "RenderSettings.ambientLight",
    "RenderSettings.ambientMode",
    "RenderSettings.ambientProbe",
    "RenderSettings.ambientSkyColor",
    "RenderSettings.customReflection",
    "RenderSettings.defaultReflectionMode",
    "RenderSettings.defaultReflectionResolution",
    "RenderSettings.flareFadeSpeed",
    "RenderSettings.flareStrength",
    "RenderSettings.fog",
    "RenderSettings.fogColor",
    "RenderSettings.fogDensity",
    "RenderSettings.fogEndDistance",
    "RenderSettings.fogMode",
    "RenderSettings.fogStartDistance",
    "RenderSettings.haloStrength",
    "RenderSettings.reflectionBounces",
    "RenderSettings.reflectionIntensity",
    "RenderSettings.skybox",
};

class PrefabLightmapDataTest : public ::testing::Test {
protected:
    // r1 is created before r2, and the tests rely on the capture keeping that order when they
    // expect entry 1 to be r2.
    PrefabLightmapDataTest() {
        LightmapSettings::reset();
        RenderSettings::reset();
        root = GameObject::create("map root");
        r1 = child("r1")->addComponent<MeshRenderer>();
        r2 = child("r2")->addComponent<MeshRenderer>();
        terrain = child("terrain")->addComponent<Terrain>();
        data = root->addComponent<PrefabLightmapData>();
    }
    // The settings are static and outlive the fixture's world, so without this reset a baked state
    // would leak into whichever test runs next.
    ~PrefabLightmapDataTest() override {
        LightmapSettings::reset();
        RenderSettings::reset();
    }
    // Everything hangs below the root that carries the component.
    GameObject* child(const char* name) {
        GameObject* o = GameObject::create(name);
        o->transform()->setParent(root->transform());
        return o;
    }
    // A baked state in the engine: three lightmaps, the second without a colour map.
    void bake() {
        LightmapSettings::setLightmapsMode(LightmapsMode::CombinedDirectional);
        LightmapSettings::setLightmaps({{tex("c0"), tex("d0")}, {nullptr, tex("d1")}, {tex("c2"), tex("d2")}});
        LightmapSettings::setLightProbes(std::make_shared<LightProbes>("probes"));
        // The indices 0, 2 and 1 are all different and all fall within the three lightmaps, so
        // values swapped between the renderers and the terrain would show.
        r1->setLightmapIndex(0);
        r1->setLightmapScaleOffset({0.5f, 0.5f, 0, 0});
        r2->setLightmapIndex(2);
        r2->setLightmapScaleOffset({0.25f, 0.25f, 0.5f, 0.5f});
        terrain->setLightmapIndex(1);
        terrain->setLightmapScaleOffset({1, 1, 0.1f, 0.2f});
        RenderSettings::setFog(true);
        RenderSettings::setFogColor({0.1f, 0.2f, 0.3f, 1});
        RenderSettings::setAmbientMode(AmbientMode::Flat);
        RenderSettings::setReflectionBounces(3);
        SphericalHarmonicsL2 sh;
        // The last coefficient of the last channel, so a copy of the probe that stops short would
        // lose it.
        sh.coefficients[2][8] = 7;
        RenderSettings::setAmbientProbe(sh);
    }
    // Everything the engine holds is overwritten.
    static void scramble(std::initializer_list<LightmappedBase*> lit) {
        // The index -1 marks an unlit object and 9 appears nowhere in the baked state, so a baked
        // value found afterwards must have been written back.
        LightmapSettings::reset();
        RenderSettings::reset();
        for (auto* l : lit) {
            l->setLightmapIndex(-1);
            l->setLightmapScaleOffset({9, 9, 9, 9});
        }
    }
    // A null texture becomes "-". The cast is valid only for textures made by tex(), so no other
    // kind may be put into the lists.
    static std::vector<std::string> names(const std::vector<TextureRef>& list) {
        std::vector<std::string> out;
        for (auto& t : list) out.push_back(t ? static_cast<Texture&>(*t).name : "-");
        return out;
    }
    // One string per lightmap, colour map first: {c0, d0} reads "c0/d0" and {null, d1} reads
    // "-/d1".
    static std::vector<std::string> records() {
        std::vector<std::string> out;
        for (auto& d : LightmapSettings::lightmaps())
            out.push_back(names({d.lightmapColor})[0] + "/" + names({d.lightmapDir})[0]);
        return out;
    }

    World world;
    Log::Capture log;
    GameObject* root = nullptr;
    MeshRenderer* r1 = nullptr;
    MeshRenderer* r2 = nullptr;
    Terrain* terrain = nullptr;
    PrefabLightmapData* data = nullptr;
};

TEST_F(PrefabLightmapDataTest, SetUpWritesTheEngineInItsOrder) {
    bake();
    data->SaveLightmap();
    // Started after the capture, so the writes made by bake() are not in the list.
    LightingLog::Capture calls;
    data->SetUp();
    std::vector<std::string> expected{
        "LightmapSettings.lightmapsMode", "LightmapSettings.lightmaps", "LightmapSettings.lightProbes",
        // terrain: scale-offset first; renderers: index first
        "Terrain.lightmapScaleOffset terrain", "Terrain.lightmapIndex terrain", "Renderer.lightmapIndex r1",
        "Renderer.lightmapScaleOffset r1", "Renderer.lightmapIndex r2", "Renderer.lightmapScaleOffset r2"};
    expected.insert(expected.end(), std::begin(kRenderSettings), std::end(kRenderSettings));
    EXPECT_EQ(calls.calls(), expected);
}

TEST_F(PrefabLightmapDataTest, CaptureThenSetUpRestoresTheBakedState) {
    bake();
    auto probes = LightmapSettings::lightProbes();
    data->SaveData();
    EXPECT_EQ(names(data->lightmapNear), (std::vector<std::string>{"d0", "d1", "d2"}));
    // Three lightmaps but only two colour maps: the null one is dropped and not stored as a gap,
    // so c2 moves from index 2 to index 1.
    EXPECT_EQ(names(data->lightmapFar), (std::vector<std::string>{"c0", "c2"}));
    ASSERT_EQ(data->m_RendererInfo.size(), 2u);
    EXPECT_EQ(data->m_RendererInfo[1].renderer.get(), r2);
    EXPECT_EQ(data->terrain.get(), terrain);
    // The terrain is held in its own field, and its entry carries only lightmap values with the
    // renderer left null.
    EXPECT_EQ(data->terrainRendererInfo.renderer.get(), nullptr);

    scramble({r1, r2, terrain});
    data->BecameVisible();
    // Absent colour maps were left out, so the later ones moved down against the directional ones.
    EXPECT_THAT(records(), ElementsAre("c0/d0", "c2/d1", "-/d2"));
    EXPECT_EQ(LightmapSettings::lightmapsMode(), LightmapsMode::CombinedDirectional);
    EXPECT_EQ(LightmapSettings::lightProbes(), probes);
    EXPECT_EQ(r1->lightmapIndex(), 0);
    EXPECT_EQ(r2->lightmapIndex(), 2);
    EXPECT_EQ(r2->lightmapScaleOffset(), glm::vec4(0.25f, 0.25f, 0.5f, 0.5f));
    EXPECT_EQ(terrain->lightmapIndex(), 1);
    EXPECT_EQ(terrain->lightmapScaleOffset(), glm::vec4(1, 1, 0.1f, 0.2f));
    EXPECT_TRUE(RenderSettings::fog());
    EXPECT_EQ(RenderSettings::fogColor(), Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(RenderSettings::ambientMode(), AmbientMode::Flat);
    EXPECT_EQ(RenderSettings::reflectionBounces(), 3);
    EXPECT_EQ(RenderSettings::ambientProbe().coefficients[2][8], 7);
}

// The count is the larger of 2 and 1, and the side that runs out is filled with null, so the
// second record is "c1/-".
TEST_F(PrefabLightmapDataTest, UnequalListsGiveTheLongerCount) {
    data->lightmapFar = {tex("c0"), tex("c1")};
    data->lightmapNear = {tex("d0")};
    data->SetUp();
    EXPECT_THAT(records(), ElementsAre("c0/d0", "c1/-"));
    EXPECT_EQ(data->lightmapData.size(), 2u);
}

TEST_F(PrefabLightmapDataTest, CaptureSkipsUnlitAndInactiveRenderers) {
    bake();
    r1->setLightmapIndex(-1);
    GameObject* hidden = child("hidden");
    // The index 4 would count as lit, so only the inactive object can be the reason this renderer
    // is left out.
    hidden->addComponent<MeshRenderer>()->setLightmapIndex(4);
    hidden->setActive(false);
    data->SaveLightmap();
    ASSERT_EQ(data->m_RendererInfo.size(), 1u);
    EXPECT_EQ(data->m_RendererInfo[0].renderer.get(), r2);

    // Without a terrain the terrain's entry keeps its earlier value.
    destroyNow(terrain->gameObject());
    data->SaveLightmap();
    EXPECT_FALSE(data->terrain);
    EXPECT_EQ(data->terrainRendererInfo.lightmapIndex, 1);
}

// The terrain's values are applied only when at least one renderer was captured. With both
// renderers unlit the list is empty, and the terrain keeps the -1 it got from scramble().
TEST_F(PrefabLightmapDataTest, TerrainWithoutRenderersIsNotRelit) {
    bake();
    r1->setLightmapIndex(-1);
    r2->setLightmapIndex(-1);
    data->SaveLightmap();
    EXPECT_TRUE(data->m_RendererInfo.empty());
    scramble({terrain});
    LightingLog::Capture calls;
    data->SetUp();
    EXPECT_EQ(terrain->lightmapIndex(), -1);
    EXPECT_EQ(records().size(), 3u);
    EXPECT_TRUE(RenderSettings::fog());
    // Three lightmap settings and 22 render settings, with no terrain or renderer call among them.
    EXPECT_EQ(calls.calls().size(), 3u + 22u);
}

// A destroyed renderer must not stop the run: the ones after it, the terrain and the render
// settings are still applied, and nothing is logged.
TEST_F(PrefabLightmapDataTest, DestroyedRendererIsSkippedAndTheRestApplied) {
    bake();
    data->SaveLightmap();
    scramble({r1, r2, terrain});
    destroyNow(r1->gameObject());
    data->SetUp();
    EXPECT_EQ(r2->lightmapIndex(), 2);
    EXPECT_EQ(terrain->lightmapIndex(), 1);
    EXPECT_TRUE(RenderSettings::fog());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PrefabLightmapDataTest, StartAppliesTheStoredState) {
    data->lightmapFar = {tex("c0")};
    // No call to SetUp() is made here. The first frame starts the component, and that alone
    // applies the stored lists.
    world.step(1.0 / 30);
    EXPECT_THAT(records(), ElementsAre("c0/-"));
}

}  // namespace
