// MagicNumberUtil: the four-character kind tags of the client's binary configuration files, and
// BaseConfig, the holder of the archive content prefix.
#pragma once

#include <cstdint>

class MagicNumberUtil {
public:
    // c0 + c1 x 2^8 + c2 x 2^16 + c3 x 2^24: written little-endian, the characters read in order.
    static constexpr std::uint32_t generate(char c0, char c1, char c2, char c3) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(c0)) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(c1)) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(c2)) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(c3)) << 24;
    }
    // The interface preload list.
    static constexpr std::uint32_t generateUICommonConfig() { return generate('U', 'I', 'C', 'M'); }
    // Reserved for scene configuration files; the client reads none.
    static constexpr std::uint32_t generateSceneConfig() { return generate('X', 'M', 'P', 'S'); }
};

class BaseConfig {
public:
    // The prefix of archive content names; the client itself does not read it.
    static constexpr const char* AssetBundleNamePrefix = "Assets/RawResources/";
};
