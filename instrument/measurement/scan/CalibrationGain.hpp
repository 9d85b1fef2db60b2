// From the converter's counts to reflected amplitude: the calibration curves, over the ratio of the selected
// gain. `p` and `s` are of equal size. Each function throws as requireCalibration does.
#pragma once

#include <cstdint>
#include <span>

namespace wyx {

/// Throws -2, "The instrument is not calibrated.", without curves or a sweep that they belong to.
void requireCalibration();

/// How many samples after the start of the calibrated sweep a scan from this wavelength begins, when a delay
/// of `delayNs` clocks both. 0 for a scan that begins before it.
std::uint32_t calibrationOffset(float delayNs, float startNm);

/// Interpolates the curves. Value i lies (offset + i) x samplesPerValue samples into the calibrated sweep;
/// beyond its end the last interval of the curves goes on.
void applyCalCurves(std::span<float> p, std::span<float> s, std::uint32_t offset,
                    std::uint32_t samplesPerValue = 1);

/// One gain for all values: that of the curves' point at or below `position`, or of the nearer end.
void applyCalPoint(std::span<float> p, std::span<float> s, double position);

} // namespace wyx
