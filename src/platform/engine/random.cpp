/*
 * Draws from a single generator, built on first use, whose mutex is held for each reseed and draw.
 */
#include "platform/engine/random.h"

#include <mutex>
#include <random>

namespace engine {

namespace {

struct Generator {
    std::mutex mu;
    std::mt19937 rng{std::random_device{}()};
};

Generator& generator() {
    static Generator g;
    return g;
}

}  // namespace

void Random::seed(std::uint32_t seed) {
    auto& g = generator();
    std::lock_guard lock(g.mu);
    g.rng.seed(seed);
}

std::int64_t Random::range(std::int64_t lo, std::int64_t hi) {
    // The distribution requires lo <= hi. A reversed range returns before drawing, so the sequence
    // does not advance.
    if (hi < lo) return lo;
    auto& g = generator();
    std::lock_guard lock(g.mu);
    return std::uniform_int_distribution<std::int64_t>(lo, hi)(g.rng);
}

}  // namespace engine
