#pragma once

#include "instrument/measurement/calibration/AlignmentCheck.hpp"
#include "instrument/measurement/calibration/Calibration.hpp"

namespace wyx {

struct InternalLevels {
    AlignmentCheck alignment; ///< of the calibrated S and P channels
    float scale;              ///< by which the curves were multiplied
};

/// Step 3: scales the curves so that the instrument's own fibre reads its known scatter, saves them and makes
/// them active. After a failure they, the file and the active calibration are all as they were.
InternalLevels scaleAndSave(Calibration& calibration);

} // namespace wyx
