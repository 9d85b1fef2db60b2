#pragma once

#include "instrument/measurement/scan/SpotWindow.hpp"

namespace wyx {

/// Measures a window of a long-range sweep into the record's traces. The signal processor mixes by the phase
/// of the trigger interferometer and sends that phase along, so only the window is left to linearise. What
/// can be known to fail does so before the laser moves.
Spot ZYR_SpotScan_Long(ZyrMeas& record, const SpotRequest& request);

} // namespace wyx
