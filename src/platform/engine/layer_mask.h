// engine::LayerMask: the 32 layer names of the current world (0 is "Default"; content and tests
// name the others) and masks of them. Layer numbers are taken modulo 32 before shifting, so
// every mask is 1u << (n & 31) (-1 gives bit 31). Main thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class LayerMask {
public:
    static constexpr uint32_t bit(int layer) { return 1u << (static_cast<unsigned>(layer) & 31u); }
    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    static const std::string& LayerToName(int layer);
    // Unknown names add no bit.
    static int32_t GetMask(std::initializer_list<std::string_view> names);
    static int32_t GetMask(const std::vector<std::string>& names);
    // ArgumentOutOfRangeError outside 0..31.
    static void setLayerName(int layer, std::string name);
};

}  // namespace engine
