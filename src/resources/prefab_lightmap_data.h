// PrefabLightmapData: baked lighting of a placed map scene or template. SaveLightmap captures
// the engine's lightmaps, each renderer's lightmap index and scale-offset, the terrain's and the
// render settings; SetUp puts them back (when the component starts, and after every map load by
// GameSceneLoader). Renderers destroyed since the capture are skipped. Main thread only.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/lightmap_settings.h"
#include "platform/engine/ref.h"
#include "platform/engine/render_settings.h"
#include "platform/engine/renderer.h"

class PrefabLightmapData : public engine::Component {
public:
    struct RendererInfo {
        engine::Ref<engine::Renderer> renderer;
        int32_t lightmapIndex = 0;
        glm::vec4 lightmapOffsetScale{0, 0, 0, 0};
    };

    struct RendereringInfo {
        engine::Color ambientEquatorColor;
        engine::Color ambientGroundColor;
        float ambientIntensity = 0;
        engine::Color ambientLight;
        engine::AmbientMode ambientMode = engine::AmbientMode::Skybox;
        engine::SphericalHarmonicsL2 ambientProbe;
        engine::Color ambientSkyColor;
        engine::TextureRef customReflection;
        engine::DefaultReflectionMode defaultReflectionMode = engine::DefaultReflectionMode::Skybox;
        int32_t defaultReflectionResolution = 0;
        float flareFadeSpeed = 0;
        float flareStrength = 0;
        bool fog = false;
        engine::Color fogColor;
        float fogDensity = 0;
        float fogEndDistance = 0;
        engine::FogMode fogMode = engine::FogMode::Linear;
        float fogStartDistance = 0;
        float haloStrength = 0;
        int32_t reflectionBounces = 0;
        float reflectionIntensity = 0;
        engine::MaterialRef skybox;
    };

    RendereringInfo renderInfo;
    std::vector<RendererInfo> m_RendererInfo;
    std::vector<engine::TextureRef> lightmapNear;
    std::vector<engine::TextureRef> lightmapFar;
    std::vector<engine::LightmapData> lightmapData;
    engine::LightmapsMode lightmapsMode = engine::LightmapsMode::NonDirectional;
    std::shared_ptr<engine::LightProbes> lightProbes;
    engine::Ref<engine::Terrain> terrain;
    RendererInfo terrainRendererInfo;

    void SaveData() { SaveLightmap(); }
    void SaveLightmap();
    void SetUp();
    void BecameVisible() { SetUp(); }
    void LoadLightmap();
    void LoadRenderer();

protected:
    void start() override { SetUp(); }
};
