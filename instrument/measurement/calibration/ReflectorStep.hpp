#pragma once

#include "instrument/measurement/calibration/Calibration.hpp"

namespace wyx {

/// Step 2: corrects the trigger delay and measures the reference reflector over the range of the calibration
/// record. The curves have their shape, but not yet their level. The active calibration stays as it is.
Calibration measureReflector();

} // namespace wyx
