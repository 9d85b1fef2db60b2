// The correction of the laser's phase noise. The auxiliary interferometer shows the error of each sample's
// phase at one delay; the configured scale factors say how large it is at every other, and it is taken out to
// first order.
//
// All of this works in the temporary memory. A phase error of K samples is the real part of a Trace, whose
// imaginary part is room for its transform.
#pragma once

#include "instrument/measurement/record/Traces.hpp"

#include <cstdint>
#include <span>

namespace wyx {

/// Whether the instrument has an auxiliary interferometer and scale factors, and the sensing flag is not set.
bool auxCorrectionEnabled();

/// Corrects the whole traces of the last standard scan, and uses up its auxiliary channel in the raw buffer.
void correctAuxPhaseNoise(const Traces& traces, double timeStepNs);

/// The mean square, in rad², of the phase error that the last correction took out at this delay. Taken out
/// to first order, an error e leaves the power of every point 1 + e² times too high.
double correctedPhaseErrorPowerAt(double delayNs);

/// Turns the N samples of the auxiliary channel into its phase error, which lies at their start. Throws -2
/// when the configured slice around the auxiliary delay does not lie within their spectrum.
Trace calcAuxPhaseError(std::span<float> aux, double timeStepNs);

/// Turns the auxiliary beat, mixed down to about 0, into its phase error in place.
void beatToPhaseError(const Trace& beat);

/// Corrects the points from `first` on of one trace. The phase error loses its slowest part on the way.
void applyAuxCorrection(std::int64_t first, const Trace& trace, const Trace& phaseError, float timeStepNs);

/// What that would subtract at a scale factor of 1, for the fast part of the phase error alone: the real
/// parts, then the imaginary parts. Throws -2 when the phase error is too short to have such a part.
std::span<const float> calcAuxCorrectionTerm(const ConstTrace& trace, const Trace& phaseError);

} // namespace wyx
