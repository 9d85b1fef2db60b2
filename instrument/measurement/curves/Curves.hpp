// The curves of a record. Failures are thrown with the statuses that <wyx/curves.h> lists.
#pragma once

#include "instrument/measurement/curves/CurveRequest.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace wyx {

/// Writes the sub-curves one after another. `out` needs maxValueCount values. An empty range gives no points.
/// This overwrites the work views, and for the magnitude difference the extra work array too.
CurveResult CalcCurves(const ZyrMeas& record, const CurveRequest& request, std::span<float> out);

/// The same in an array of their own, which holds exactly the points that were calculated.
std::vector<float> calcCurveValues(const ZyrMeas& record, const CurveRequest& request);

} // namespace wyx
