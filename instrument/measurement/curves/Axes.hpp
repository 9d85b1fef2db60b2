// The x axes of the curves, in a WYX_UNIT of the request's domain. An unknown unit throws -1.
// That of the frequency domain overwrites the extra work array.
#pragma once

#include "instrument/measurement/curves/CurveRequest.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace wyx {

void requireXUnit(Domain domain, std::uint8_t unit);

/// Returns the number of points. `out` needs maxPointCount values. A sensing curve may end before its axis.
std::uint32_t calcXaxis(const ZyrMeas& record, const CurveRequest& request, std::uint8_t unit,
                        std::span<float> out);
std::uint32_t calcXaxis(const ZyrMeas& record, const CurveRequest& request, std::uint8_t unit,
                        std::span<double> out);

/// The same in an array of its own.
std::vector<float> calcXaxisValues(const ZyrMeas& record, const CurveRequest& request, std::uint8_t unit);

} // namespace wyx
