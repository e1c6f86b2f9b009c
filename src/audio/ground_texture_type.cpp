/*
 * Turns a ground kind into its fixed spelling through a switch that has no default case.
 */
#include "audio/ground_texture_type.h"

std::string valueName(GroundTextureType t) {
    switch (t) {
        case GroundTextureType::Cement: return "Cement";
        case GroundTextureType::Dirt: return "Dirt";
        case GroundTextureType::Metal: return "Metal";
        case GroundTextureType::Road: return "Road";
        case GroundTextureType::Wood: return "Wood";
    }
    // A value cast from 7 matches no case above and gives "7".
    return std::to_string(static_cast<std::int32_t>(t));
}
