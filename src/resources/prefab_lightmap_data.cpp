/*
 * Captures the lighting state of the engine together with the lightmap placement of the renderers
 * under this object, and writes it back later. SaveLightmap fills the fields and SetUp consumes
 * them: it rebuilds the lightmap array, installs it with its mode and probes, then applies the
 * per-renderer values and the render settings. Lightmaps and render settings are global to the
 * engine, so the latest SetUp decides them for everything shown. SetUp relies on an earlier
 * capture, since without one it applies the default field values.
 */
#include "resources/prefab_lightmap_data.h"

#include <algorithm>

#include "platform/engine/game_object.h"

using engine::LightmapSettings;
using engine::RenderSettings;

void PrefabLightmapData::SaveLightmap() {
    renderInfo = RendereringInfo{};
    RendereringInfo& r = renderInfo;
    r.ambientEquatorColor = RenderSettings::ambientEquatorColor();
    r.ambientGroundColor = RenderSettings::ambientGroundColor();
    r.ambientIntensity = RenderSettings::ambientIntensity();
    r.ambientLight = RenderSettings::ambientLight();
    r.ambientMode = RenderSettings::ambientMode();
    r.ambientProbe = RenderSettings::ambientProbe();
    r.ambientSkyColor = RenderSettings::ambientSkyColor();
    r.customReflection = RenderSettings::customReflection();
    r.defaultReflectionMode = RenderSettings::defaultReflectionMode();
    r.defaultReflectionResolution = RenderSettings::defaultReflectionResolution();
    r.flareFadeSpeed = RenderSettings::flareFadeSpeed();
    r.flareStrength = RenderSettings::flareStrength();
    r.fog = RenderSettings::fog();
    r.fogColor = RenderSettings::fogColor();
    r.fogDensity = RenderSettings::fogDensity();
    r.fogEndDistance = RenderSettings::fogEndDistance();
    r.fogMode = RenderSettings::fogMode();
    r.fogStartDistance = RenderSettings::fogStartDistance();
    r.haloStrength = RenderSettings::haloStrength();
    r.reflectionBounces = RenderSettings::reflectionBounces();
    r.reflectionIntensity = RenderSettings::reflectionIntensity();
    r.skybox = RenderSettings::skybox();

    // Cleared first so that a repeated capture replaces the previous lists instead of extending
    // them.
    lightmapNear.clear();
    lightmapFar.clear();
    for (const engine::LightmapData& d : LightmapSettings::lightmaps()) {
        if (d.lightmapDir) lightmapNear.push_back(d.lightmapDir);
        if (d.lightmapColor) lightmapFar.push_back(d.lightmapColor);
    }

    m_RendererInfo.clear();
    for (engine::MeshRenderer* mr : gameObject()->getComponentsInChildren<engine::MeshRenderer>()) {
        // An index of -1 means the renderer uses no lightmap. It is left out of the list, so
        // restoring does not touch it.
        if (mr->lightmapIndex() == -1) continue;
        m_RendererInfo.push_back({mr, mr->lightmapIndex(), mr->lightmapScaleOffset()});
    }

    // Only the first terrain found under this object is captured. Its values are kept apart from
    // the list, with a null renderer, because the terrain is reached through its own reference.
    // Without a terrain the old values stay but are not applied, as LoadLightmap tests the
    // reference first.
    terrain = gameObject()->getComponentInChildren<engine::Terrain>();
    if (engine::Terrain* t = terrain.get())
        terrainRendererInfo = {nullptr, t->lightmapIndex(), t->lightmapScaleOffset()};

    lightmapsMode = LightmapSettings::lightmapsMode();
    lightProbes = LightmapSettings::lightProbes();
}

void PrefabLightmapData::SetUp() {
    // The longer list sets the size and the shorter one leaves its texture unset: 3 far and 2 near
    // textures give 3 entries, the last with colour only.
    size_t n = std::max(lightmapNear.size(), lightmapFar.size());
    lightmapData.assign(n, engine::LightmapData{});
    for (size_t i = 0; i < n; ++i) {
        if (i < lightmapFar.size()) lightmapData[i].lightmapColor = lightmapFar[i];
        if (i < lightmapNear.size()) lightmapData[i].lightmapDir = lightmapNear[i];
    }
    LightmapSettings::setLightmapsMode(lightmapsMode);
    // This replaces the engine's whole array rather than appending to it, so the captured renderer
    // indices can be applied without an offset.
    LightmapSettings::setLightmaps(lightmapData);
    LightmapSettings::setLightProbes(lightProbes);
    LoadLightmap();
    LoadRenderer();
}

void PrefabLightmapData::LoadLightmap() {
    if (m_RendererInfo.empty()) return;
    // The reference is resolved at each call, so a terrain destroyed since the capture is skipped.
    if (engine::Terrain* t = terrain.get()) {
        t->setLightmapScaleOffset(terrainRendererInfo.lightmapOffsetScale);
        t->setLightmapIndex(terrainRendererInfo.lightmapIndex);
    }
    for (const RendererInfo& info : m_RendererInfo) {
        engine::Renderer* r = info.renderer.get();
        if (!r) continue;  // destroyed since the capture; the others still get theirs
        r->setLightmapIndex(info.lightmapIndex);
        r->setLightmapScaleOffset(info.lightmapOffsetScale);
    }
}

// Mirrors the first half of SaveLightmap field by field. A setting added to RendereringInfo needs
// a read there and a write here, otherwise restoring either loses it or applies its default.
void PrefabLightmapData::LoadRenderer() {
    const RendereringInfo& r = renderInfo;
    RenderSettings::setAmbientEquatorColor(r.ambientEquatorColor);
    RenderSettings::setAmbientGroundColor(r.ambientGroundColor);
    RenderSettings::setAmbientIntensity(r.ambientIntensity);
    RenderSettings::setAmbientLight(r.ambientLight);
    RenderSettings::setAmbientMode(r.ambientMode);
    RenderSettings::setAmbientProbe(r.ambientProbe);
    RenderSettings::setAmbientSkyColor(r.ambientSkyColor);
    RenderSettings::setCustomReflection(r.customReflection);
    RenderSettings::setDefaultReflectionMode(r.defaultReflectionMode);
    RenderSettings::setDefaultReflectionResolution(r.defaultReflectionResolution);
    RenderSettings::setFlareFadeSpeed(r.flareFadeSpeed);
    RenderSettings::setFlareStrength(r.flareStrength);
    RenderSettings::setFog(r.fog);
    RenderSettings::setFogColor(r.fogColor);
    RenderSettings::setFogDensity(r.fogDensity);
    RenderSettings::setFogEndDistance(r.fogEndDistance);
    RenderSettings::setFogMode(r.fogMode);
    RenderSettings::setFogStartDistance(r.fogStartDistance);
    RenderSettings::setHaloStrength(r.haloStrength);
    RenderSettings::setReflectionBounces(r.reflectionBounces);
    RenderSettings::setReflectionIntensity(r.reflectionIntensity);
    RenderSettings::setSkybox(r.skybox);
}
