#pragma once

#include "instrument/measurement/scan/SpotWindow.hpp"

namespace wyx {

/// Measures a window of a standard sweep into the record's traces. What can be known to fail does so before
/// the laser moves.
Spot scanStandardSpot(ZyrMeas& record, const SpotRequest& request);

} // namespace wyx
