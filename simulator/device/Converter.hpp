// One channel's amplifier and 16-bit converter.
#pragma once

#include "simulator/optics/Block.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace sim {

using Samples = std::vector<std::int16_t>;

/// The gain is 1 at the first of these DAC values and doubles from each to the next.
inline constexpr std::array gainDoublingDacValues{0, 1500, 2100, 2600, 3100};

double gainOfDac(std::uint32_t value);

/// The nearest whole number, or the end of the 16-bit range.
std::int16_t toSample(float counts);

struct Converter {
    double gain = 1;
    double steadyCounts = 0; ///< the offset, and the amplified steady light unless the coupling blocks it
    double noiseCounts = 0;
    std::uint64_t noiseSeed = 0;

    /// Whether a signal that swings no further than this could leave the range.
    bool mayClip(double swingCounts) const;

    /// Appends the block, inverted. Returns whether it left the range.
    bool convert(const Block<float>& signal, Samples& samples) const;
};

} // namespace sim
