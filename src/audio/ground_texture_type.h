// GroundTextureType: the ground kinds; their value names are switch values and parts of event
// names.
#pragma once

#include <cstdint>
#include <string>

enum class GroundTextureType : std::int32_t { Cement = 0, Dirt = 1, Metal = 2, Road = 3, Wood = 4 };

// "Cement", "Dirt", ...; a value without a name gives its decimal number.
std::string valueName(GroundTextureType t);
