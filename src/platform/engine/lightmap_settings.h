// engine::LightmapSettings: the baked-lighting state of the engine: lightmaps mode, the lightmap
// array and the light-probe set. Process-wide like the engine's; reset() restores the defaults.
// Every write is recorded in the LightingLog. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/object.h"

namespace engine {

// Textures, cube maps and materials are referenced, never read, by the lighting state.
using TextureRef = std::shared_ptr<Object>;
using MaterialRef = std::shared_ptr<Object>;

enum class LightmapsMode { NonDirectional = 0, CombinedDirectional = 1 };

// One entry of the lightmap array.
struct LightmapData {
    TextureRef lightmapColor;
    TextureRef lightmapDir;
    bool operator==(const LightmapData&) const = default;
};

class LightProbes : public Object {
public:
    explicit LightProbes(std::string name = "LightProbes") : name_(std::move(name)) {}
    std::string typeName() const override { return "UnityEngine.LightProbes"; }
    std::string toString() const override { return name_; }

private:
    std::string name_;
};

class LightmapSettings {
public:
    static LightmapsMode lightmapsMode();
    static void setLightmapsMode(LightmapsMode mode);
    static const std::vector<LightmapData>& lightmaps();
    static void setLightmaps(std::vector<LightmapData> maps);
    static std::shared_ptr<LightProbes> lightProbes();
    static void setLightProbes(std::shared_ptr<LightProbes> probes);

    static void reset();
};

}  // namespace engine
