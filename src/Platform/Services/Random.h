#pragma once

#include <cstdint>

/// The uniform random source. Unseeded (from the system) unless `InitState` is called.
namespace Random {

/// An integer in [minInclusive, maxExclusive); `minInclusive` when the range is empty.
int Range(int minInclusive, int maxExclusive);
/// A real in [minInclusive, maxInclusive].
float Range(float minInclusive, float maxInclusive);
/// A real in [0, 1].
float value();
/// Makes the sequence reproducible (tests, scripted runs).
void InitState(std::uint32_t seed);

}  // namespace Random
