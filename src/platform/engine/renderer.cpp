/*
 * Both setters log before storing, even when the value is unchanged; the virtual kind() supplies
 * the type's name for the entry.
 */
#include "platform/engine/renderer.h"

#include <string>

#include "platform/engine/lighting_log.h"

namespace engine {

void LightmappedBase::setLightmapIndex(int index) {
    LightingLog::record(std::string(kind()) + ".lightmapIndex " + name());
    lightmapIndex_ = index;
}

void LightmappedBase::setLightmapScaleOffset(const glm::vec4& so) {
    LightingLog::record(std::string(kind()) + ".lightmapScaleOffset " + name());
    lightmapScaleOffset_ = so;
}

}  // namespace engine
