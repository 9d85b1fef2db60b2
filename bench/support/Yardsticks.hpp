// The yardsticks and the input that several figures share.
#pragma once

#include "bench/support/Figure.hpp"

#include <cstdint>
#include <vector>

namespace bench {

inline constexpr std::uint32_t points2M = 1U << 21;
inline constexpr std::uint32_t points4M = 1U << 22;

/// F(n): FFTW's bare complex transform in single precision, in place, on one thread, planned beforehand by
/// estimate.
Yardstick fft(std::uint32_t points);

/// 4 F(4096) + 3 F(8192) for each search: what a shift search of order 12 takes if done by complex
/// transforms.
Yardstick shiftTransforms(int searches);

/// Random values within ±1, the same in every run.
std::vector<float> noise(std::size_t count, unsigned seed = 1);

} // namespace bench
