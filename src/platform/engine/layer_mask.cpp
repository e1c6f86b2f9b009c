/*
 * Translates between layer names and numbers through the current world's name table, and builds
 * masks by looking up each name in turn.
 */
#include "platform/engine/layer_mask.h"

#include "platform/engine/world.h"
#include "platform/engine/world_ops.h"
#include "platform/runtime/errors.h"

namespace engine {

namespace {
auto& names() { return World::current().internals().layerNames; }
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Without this an empty name would match the first layer that has no name.
    if (name.empty()) return -1;
    auto& n = names();
    for (int i = 0; i < 32; ++i)
        if (n[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& LayerMask::LayerToName(int layer) {
    static const std::string none;
    return layer >= 0 && layer < 32 ? names()[static_cast<size_t>(layer)] : none;
}

// Names on layers 0 and 5 give 1 | 32 = 33; repeated names change nothing. Bits gather unsigned,
// and a mask with layer 31 comes back negative.
int32_t LayerMask::GetMask(std::initializer_list<std::string_view> list) {
    uint32_t m = 0;
    for (auto n : list)
        if (int l = NameToLayer(n); l >= 0) m |= bit(l);
    return static_cast<int32_t>(m);
}

int32_t LayerMask::GetMask(const std::vector<std::string>& list) {
    uint32_t m = 0;
    for (auto& n : list)
        if (int l = NameToLayer(n); l >= 0) m |= bit(l);
    return static_cast<int32_t>(m);
}

void LayerMask::setLayerName(int layer, std::string name) {
    if (layer < 0 || layer > 31) throw ArgumentOutOfRangeError("layer must be 0..31");
    names()[static_cast<size_t>(layer)] = std::move(name);
}

}  // namespace engine
