// The long-range scan: a sweep that is sampled in time and linearised afterwards, up to its transform. The
// instrument must be in long-range mode.
#pragma once

#include "instrument/control/hardware/Channels.hpp"
#include "instrument/measurement/scan/TransformedScan.hpp"

#include <cstdint>
#include <span>

namespace wyx {

/// What the laser is told to sweep is in the positions of a standard scan.
struct LongSweep {
    float firstPosition;
    std::uint32_t positions;
    std::uint32_t samples; ///< that are taken of it
};

/// The long-range span from the start on, doubled until it reaches the end and lasts for so many samples.
/// Sends nothing, and throws -3 for values that are no wavelengths.
LongSweep planLongSweep(float startNm, float endNm, std::uint32_t samples);

/// Sweeps, and retrieves these channels.
void acquire_long_ZYR(const LongSweep& sweep, ChannelMask channels);

/// Such a sweep is so short that one point of the calibration curves serves all of it: the one at its start.
/// Each value stands for samplesPerValue samples.
void applyCalAtStart(std::span<float> p, std::span<float> s, float startNm,
                     std::uint32_t samplesPerValue = 1);

/// Takes getLongRangePoints samples, and linearises them for a device of the configured length. What can be
/// known to fail, such as too small a storage or a missing calibration, does so before the laser moves.
TransformedScan ZYR_Scan_Long(float startNm, float endNm, std::uint8_t type, bool window);

} // namespace wyx
