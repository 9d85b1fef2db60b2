// The curves that have a point for each sample of one record, or of the spectrum of a stretch of it.
#pragma once

#include "instrument/measurement/curves/CurveRequest.hpp"

#include <span>

namespace wyx {

/// Both overwrite the work views, so `out` must lie elsewhere.
CurveResult calcTimeDomainCurve(const ZyrMeas& record, const CurveRequest& request, std::span<float> out);
CurveResult calcFreqDomainCurve(const ZyrMeas& record, const CurveRequest& request, std::span<float> out);

} // namespace wyx
