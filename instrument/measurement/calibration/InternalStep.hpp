#pragma once

#include "instrument/measurement/calibration/AlignmentCheck.hpp"
#include "instrument/measurement/calibration/Calibration.hpp"

namespace wyx {

struct InternalLevels {
    AlignmentCheck alignment; ///< of the calibrated S and P channels
    float scale;              ///< by which the curves were multiplied
};

/// Step 3: scales the curves so that the instrument's own fibre reads its known scatter, and makes them
/// active. After a failure they and the active calibration are as they were.
InternalLevels scaleAndActivate(Calibration& calibration);

} // namespace wyx
