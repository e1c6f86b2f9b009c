// Morvek::ChannelTypes: the gateway's channels; a channel's value is its index.
#pragma once

#include <cstdint>
#include <string>

namespace Morvek {

enum class ChannelTypes : std::int32_t { Gateway = 0, Max = 1, Unknow = 2147483647 };

// The enumeration name, or the number for a value without one.
inline std::string toString(ChannelTypes type) {
    switch (type) {
        case ChannelTypes::Gateway: return "Gateway";
        case ChannelTypes::Max: return "Max";
        case ChannelTypes::Unknow: return "Unknow";
    }
    return std::to_string(static_cast<std::int32_t>(type));
}

}  // namespace Morvek
