// The range of a sweep, and the memory of the one that the laser holds: setting it again would cost time.
#pragma once

#include <cstdint>
#include <functional>

namespace wyx {

/// The end of a sweep is followed by this much, in which the laser slows down.
inline constexpr double decelerationNm = 0.1;

struct SweepRange {
    float startNm = 0;
    float endNm = 0;
};

/// The range with its end moved out to 1 nm beyond its start, if it is closer.
SweepRange withMinimumSpan(SweepRange range);

/// The range that these samples cover at the configured trigger delay, in single precision.
SweepRange rangeOfSamples(float firstPosition, std::uint32_t sampleCount);

/// Calls `send` with the range, widened to the minimum span, unless the laser holds it already to within
/// 0.1 nm. The parameter is whatever else goes into the driver's commands; another value makes it another
/// setting. A `send` that fails must throw.
void setRangeIfChanged(SweepRange range, float parameter, const std::function<void(SweepRange)>& send);

/// The range that was last asked for, whether or not the laser took it; zeros at first.
SweepRange requestedRange();

/// For anything that may change the laser's range by other means: the next setting is sent in any case.
void forgetHeldRange();

} // namespace wyx
