/*
 * Turns a gun kind into its fixed spelling; a value cast from 5 gives "5".
 */
#include "audio/gun_type.h"

std::string valueName(GunType t) {
    switch (t) {
        case GunType::Pistol: return "Pistol";
        case GunType::Rifle: return "Rifle";
        case GunType::Shotgun: return "Shotgun";
    }
    return std::to_string(static_cast<std::int32_t>(t));
}
