// GunType: the gun kinds; their value names are parts of event names.
#pragma once

#include <cstdint>
#include <string>

enum class GunType : std::int32_t { Pistol = 0, Rifle = 1, Shotgun = 2 };

// "Pistol", "Rifle", "Shotgun"; a value without a name gives its decimal number.
std::string valueName(GunType t);
