#pragma once

#include <numeric>
#include <span>

namespace wyx {

/// NaN for no values.
inline double meanOf(std::span<const float> values)
{
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

} // namespace wyx
