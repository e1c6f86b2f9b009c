/*
 * Keeps all settings in one State built on first use, with accessors generated from the
 * ENGINE_RENDER_SETTINGS list. Setters log before they store, while reset() replaces the whole
 * State without logging.
 */
#include "platform/engine/render_settings.h"

#include "platform/engine/lighting_log.h"

namespace engine {

namespace {
// Each field must bear the name of its getter in the list, since the generated code reaches it as
// state().get with that name substituted. The initialisers here are also the values reset()
// returns to.
struct State {
    Color ambientEquatorColor{0.114f, 0.125f, 0.133f, 1};
    Color ambientGroundColor{0.047f, 0.043f, 0.035f, 1};
    float ambientIntensity = 1;
    Color ambientLight{0.212f, 0.227f, 0.259f, 1};
    AmbientMode ambientMode = AmbientMode::Skybox;
    SphericalHarmonicsL2 ambientProbe;
    Color ambientSkyColor{0.212f, 0.227f, 0.259f, 1};
    TextureRef customReflection;
    DefaultReflectionMode defaultReflectionMode = DefaultReflectionMode::Skybox;
    int defaultReflectionResolution = 128;
    float flareFadeSpeed = 3;
    float flareStrength = 1;
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0.01f;
    float fogEndDistance = 300;
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogStartDistance = 0;
    float haloStrength = 0.5f;
    int reflectionBounces = 1;
    float reflectionIntensity = 1;
    MaterialRef skybox;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

// For fog this yields fog() and setFog(), logged as "RenderSettings.fog". Writing an unchanged
// value is logged as well.
#define ENGINE_RENDER_SETTING_DEF(T, get, set)       \
    T RenderSettings::get() { return state().get; }  \
    void RenderSettings::set(T value) {              \
        LightingLog::record("RenderSettings." #get); \
        state().get = std::move(value);              \
    }
ENGINE_RENDER_SETTINGS(ENGINE_RENDER_SETTING_DEF)
#undef ENGINE_RENDER_SETTING_DEF

void RenderSettings::reset() { state() = State{}; }

}  // namespace engine
