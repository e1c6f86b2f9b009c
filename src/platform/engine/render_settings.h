// engine::RenderSettings: the scene-wide render settings (ambient light, fog, flares, halo,
// reflections, sky box). Process-wide like the engine's; reset() restores the defaults. Every
// write is recorded in the LightingLog as "RenderSettings.<name>". Main thread only.
#pragma once

#include <array>

#include "platform/engine/lightmap_settings.h"
#include "platform/runtime/color.h"

namespace engine {

enum class AmbientMode { Skybox = 0, Trilight = 1, Flat = 3, Custom = 4 };
enum class DefaultReflectionMode { Skybox = 0, Custom = 1 };
enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

// Spherical-harmonics probe of order 2: 9 coefficients for each of r, g, b.
struct SphericalHarmonicsL2 {
    std::array<std::array<float, 9>, 3> coefficients{};
    bool operator==(const SphericalHarmonicsL2&) const = default;
};

// type, getter, setter; in the engine's order.
#define ENGINE_RENDER_SETTINGS(X)                                             \
    X(Color, ambientEquatorColor, setAmbientEquatorColor)                     \
    X(Color, ambientGroundColor, setAmbientGroundColor)                       \
    X(float, ambientIntensity, setAmbientIntensity)                           \
    X(Color, ambientLight, setAmbientLight)                                   \
    X(AmbientMode, ambientMode, setAmbientMode)                               \
    X(SphericalHarmonicsL2, ambientProbe, setAmbientProbe)                    \
    X(Color, ambientSkyColor, setAmbientSkyColor)                             \
    X(TextureRef, customReflection, setCustomReflection)                      \
    X(DefaultReflectionMode, defaultReflectionMode, setDefaultReflectionMode) \
    X(int, defaultReflectionResolution, setDefaultReflectionResolution)       \
    X(float, flareFadeSpeed, setFlareFadeSpeed)                               \
    X(float, flareStrength, setFlareStrength)                                 \
    X(bool, fog, setFog)                                                      \
    X(Color, fogColor, setFogColor)                                           \
    X(float, fogDensity, setFogDensity)                                       \
    X(float, fogEndDistance, setFogEndDistance)                               \
    X(FogMode, fogMode, setFogMode)                                           \
    X(float, fogStartDistance, setFogStartDistance)                           \
    X(float, haloStrength, setHaloStrength)                                   \
    X(int, reflectionBounces, setReflectionBounces)                           \
    X(float, reflectionIntensity, setReflectionIntensity)                     \
    X(MaterialRef, skybox, setSkybox)

class RenderSettings {
public:
#define ENGINE_RENDER_SETTING_DECL(T, get, set) \
    static T get();                             \
    static void set(T value);
    ENGINE_RENDER_SETTINGS(ENGINE_RENDER_SETTING_DECL)
#undef ENGINE_RENDER_SETTING_DECL

    static void reset();
};

}  // namespace engine
