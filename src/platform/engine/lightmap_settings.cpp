/*
 * Holds one process-wide lighting state behind static accessors. Each setter records its name in
 * the LightingLog before storing, so the log shows the order of the writes, including those that
 * store an equal value.
 */
#include "platform/engine/lightmap_settings.h"

#include "platform/engine/lighting_log.h"

namespace engine {

namespace {
struct State {
    LightmapsMode mode = LightmapsMode::CombinedDirectional;
    std::vector<LightmapData> maps;
    std::shared_ptr<LightProbes> probes;
};
// Built on first use, so it is ready whenever the first caller comes.
State& state() {
    static State s;
    return s;
}
}  // namespace

LightmapsMode LightmapSettings::lightmapsMode() { return state().mode; }

void LightmapSettings::setLightmapsMode(LightmapsMode mode) {
    LightingLog::record("LightmapSettings.lightmapsMode");
    state().mode = mode;
}

// Refers to the stored array itself, so a later setLightmaps or reset changes what the caller
// sees.
const std::vector<LightmapData>& LightmapSettings::lightmaps() { return state().maps; }

void LightmapSettings::setLightmaps(std::vector<LightmapData> maps) {
    LightingLog::record("LightmapSettings.lightmaps");
    state().maps = std::move(maps);
}

std::shared_ptr<LightProbes> LightmapSettings::lightProbes() { return state().probes; }

void LightmapSettings::setLightProbes(std::shared_ptr<LightProbes> probes) {
    LightingLog::record("LightmapSettings.lightProbes");
    state().probes = std::move(probes);
}

// Releases the held textures and probes and leaves no line in the log.
void LightmapSettings::reset() { state() = State{}; }

}  // namespace engine
