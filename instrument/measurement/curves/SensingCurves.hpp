#pragma once

#include "instrument/measurement/curves/CurveRequest.hpp"

#include <span>

namespace wyx {

/// A sensing curve of the record against the sensing reference. It has a value for the first points of its
/// axis, as far as the gages lie within the range. After a cancel it is maxPointCount zeros.
CurveResult calcShift(const ZyrMeas& record, const CurveRequest& request, std::span<float> out);

} // namespace wyx
