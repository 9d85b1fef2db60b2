// The frequency grid onto which a scan that was sampled in time is resampled.
#pragma once

#include <cstdint>

namespace wyx {

inline constexpr float longRangeSampleRateHz = 80e6F;

/// The samples of each channel of a long-range scan: the point limit of the decimation configuration.
std::uint32_t getLongRangePoints();
void setLongRangePoints(std::uint32_t count);

/// The phase by which an interferometer of this delay advances from one point of the grid to the next.
float gridPhaseStep(float delayNs, float sweepRateNmPerS, double sampleRateHz = longRangeSampleRateHz);

/// In ns: the reciprocal of the grid's step in GHz, at the sweep rate of the present scan mode. It is to a
/// long-range scan what the trigger delay is to a standard one. Throws -2 when the configuration gives none.
double getAuxTimeBase();

/// The span in nm that the points of a long-range scan cover at this rate. Throws like getAuxTimeBase.
float longRangeSpanNm(float sweepRateNmPerS);

} // namespace wyx
