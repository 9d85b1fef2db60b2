// Random numbers that are a function of a seed and an index, so any stretch of them can be had by itself.
#pragma once

#include <cstdint>

namespace sim {

constexpr std::uint64_t randomBits(std::uint64_t seed, std::uint64_t index)
{
    // The SplitMix64 generator, jumped to its place.
    std::uint64_t bits = seed * 0xD1342543DE82EF95 + index * 0x9E3779B97F4A7C15;
    bits = (bits ^ bits >> 30) * 0xBF58476D1CE4E5B9;
    bits = (bits ^ bits >> 27) * 0x94D049BB133111EB;
    return bits ^ bits >> 31;
}

/// From 0 up to 1.
constexpr double uniformDeviate(std::uint64_t seed, std::uint64_t index)
{
    return static_cast<double>(randomBits(seed, index) >> 11) * 0x1p-53;
}

inline constexpr float largestDeviate = 3.4641016F;

/// Mean 0 and variance 1. A sum of four uniform numbers is normal enough, and has a bound.
constexpr float normalDeviate(std::uint64_t seed, std::uint64_t index)
{
    constexpr std::uint64_t alternateWords = 0x0000FFFF0000FFFF;
    constexpr int mean = 2 * 0xFFFF;
    const std::uint64_t bits = randomBits(seed, index);
    const std::uint64_t pairs = (bits & alternateWords) + (bits >> 16 & alternateWords);
    const auto sum = static_cast<int>((pairs + (pairs >> 32)) & 0xFFFFFFFF);
    return static_cast<float>(sum - mean) * (largestDeviate / mean);
}

} // namespace sim
