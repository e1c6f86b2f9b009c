// engine::Random: the engine's one random generator, shared by everything that draws a random
// number; seed() restarts its sequence. Thread-safe.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    static void seed(std::uint32_t seed);
    // A whole number in [lo, hi], both included; lo when hi < lo.
    static std::int64_t range(std::int64_t lo, std::int64_t hi);
};

}  // namespace engine
