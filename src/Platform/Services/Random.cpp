/*
 * Draws every value from one process-wide Mersenne Twister, seeded from the system on first use;
 * integer and float draws advance the same sequence.
 */
#include "Platform/Services/Random.h"

#include <random>

namespace {

std::mt19937& Engine() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

}  // namespace

namespace Random {

int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    // The distribution includes both bounds, hence the minus one; the check above keeps the bounds
    // in order, which it requires.
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Engine());
}

float Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive)
        return minInclusive;
    float t = std::generate_canonical<float, 24>(Engine());
    return minInclusive + (maxInclusive - minInclusive) * t;
}

float value() { return Range(0.0f, 1.0f); }

void InitState(std::uint32_t seed) { Engine().seed(seed); }

}  // namespace Random
