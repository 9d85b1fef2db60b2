// From the reflections along a link to its list of features.
#pragma once

#include "instrument/measurement/lightpath/LPTrace.hpp"

#include <KvCore/Failure.hpp>

#include <limits>
#include <vector>

namespace wyx {

struct LinkCurve {
    std::vector<float> xM;
    std::vector<float> power; ///< per mm, at each x
    double spacingM = 0;      ///< from the measurement's grid: far out, the floats of the axis are too coarse
};

/// Replaces the trace's features by those of the curve, with return losses as measured and no verdict. Throws
/// -2 when the curve and the parameters don't allow every event to be found.
///
/// Only the link up to `judgedToM` is to be judged: the stretch that reaches beyond is measured, and ends, at
/// the last point within, and events beyond that the list can't hold don't count.
void fillFeatures(const kv::Origin& origin, LPTrace& trace, const LinkCurve& curve,
                  const ProcessingParams& params, float judgedToM = std::numeric_limits<float>::infinity());

} // namespace wyx
