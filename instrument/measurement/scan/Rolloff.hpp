// A distant reflection beats faster than a near one, and the detectors pass less of it. These gains along the
// trace make up for that.
//
// `traces` are the points from `first` on of a whole trace of `halfCount` points.
#pragma once

#include "instrument/measurement/record/Traces.hpp"

#include <cstdint>

namespace wyx {

/// The configured polynomial and, at decimation factor 2, the inverse of the decimation filter. Neither while
/// the sensing flag is set.
void applyStdRolloff(const Traces& traces, std::size_t halfCount, std::int64_t first = 0);

/// The configured long-range polynomial, whatever that flag.
void applyLongRolloff(const Traces& traces, std::size_t halfCount, std::int64_t first = 0);

} // namespace wyx
