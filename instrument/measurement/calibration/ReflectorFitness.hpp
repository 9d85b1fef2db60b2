// Whether gains made on the reference reflector will measure later reflections right.
//
// A later return loss sums a reflection's power over a short stretch of the trace. Gains that ripple along
// the sweep spread part of that power to either side of it, beyond the stretch, and gains that misjudge S
// against P make one polarisation read high and the other low. Both can be judged from the calibration's own
// scans.
#pragma once

#include "instrument/measurement/calibration/PolarisationSearch.hpp"

#include <span>

namespace wyx {

/// What a calibration may cost a later return loss at any polarisation.
inline constexpr double largestLaterErrorDb = 0.1;

/// The dB by which a later reflection reads low, because the part of the gains that changes within an eighth
/// of the calibrated range throws its power out of the reflection's stretch. The instrument's own response
/// changes far more slowly. Infinite for gains that aren't finite.
double lostToRippleDb(std::span<const float> gains);

/// The dB between the highest and the lowest power that the gains give to scans of the same reflector, which
/// a single reflector has at every polarisation. Infinite for gains that aren't finite.
double polarisationSpreadDb(const ChannelSpectra& gains, std::span<const ChannelSpectra> scans);

} // namespace wyx
