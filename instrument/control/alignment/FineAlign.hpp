// Refining a promising position of the raster, with steps that halve from cycle to cycle.
//
// Both searches start at the known positions with half the range, tell whether they found an alignment, and
// give up at limit A, after a failed move and on Cancel.
#pragma once

#include "instrument/control/alignment/Procedure.hpp"

namespace wyx {

/// Probes one motor after another, to both sides.
bool fineAlign(Procedure& procedure, int rangeSteps);

/// Tries a grid of three by three positions of motors 4 and 5.
bool fineTuneSP(Procedure& procedure, int rangeSteps);

} // namespace wyx
