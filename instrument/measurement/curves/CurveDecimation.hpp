// Averaging a long curve down to the decimation size, for display.
#pragma once

#include <cstdint>
#include <span>

namespace wyx {

/// The first and the last point stay where they are.
struct DecimatedGrid {
    std::uint32_t pointCount;
    double ratio; ///< by which the spacing grows
};

/// What becomes of so many points. Nothing changes for fewer than the decimation size, or unless asked for.
DecimatedGrid applyDecimationRatio(std::uint32_t pointCount, bool decimate);

/// In place; returns the values that remain.
std::span<float> decimateValues(std::span<float> values, bool decimate);

/// How often the decimation size goes into the count.
std::uint32_t getDecimationFactor(std::uint32_t pointCount);

} // namespace wyx
