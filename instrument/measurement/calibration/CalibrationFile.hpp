// The calibration file, whose layout docs/file-formats.md gives.
#pragma once

#include "instrument/measurement/calibration/Calibration.hpp"

namespace wyx {

/// Writes the file of the calibration's type. Every failure is -2 and leaves an earlier file as it was.
void saveZYRcalData(const Calibration& calibration);

} // namespace wyx
