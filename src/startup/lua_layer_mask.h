// LuaLayerMask: the engine's layer masks for scripts. Names that no layer has add no bit.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/layer_mask.h"

struct LuaLayerMask {
    static int GetMask(const std::vector<std::string>& layerNames) { return engine::LayerMask::GetMask(layerNames); }
    // -1 for a name that no layer has.
    static int NameToLayer(const std::string& layerName) { return engine::LayerMask::NameToLayer(layerName); }
};
