// From a transformed scan to the S and P traces. Each function fills traces of N / 2 points, which must not
// overlap the raw buffer's channels or the temporary memory.
#pragma once

#include "instrument/measurement/scan/TransformedScan.hpp"

namespace wyx {

/// Separates the two spectra and no more.
void postProcessRecover(const TransformedScan& scan, const Traces& traces);

/// That, the phase-noise correction where it is enabled, the division by N and the standard roll-off.
void postProcessStandard(const TransformedScan& scan, const Traces& traces);

/// That, the division by N and the long-range roll-off.
void postProcessLongRange(const TransformedScan& scan, const Traces& traces);

/// A forward transform sums its samples, so dividing by their number gives amplitudes again.
void divideBySampleCount(const Traces& traces, std::uint32_t sampleCount);

} // namespace wyx
