/*
 * Adds floats up in double, which the 0.0 start value selects, and divides by their count.
 */
#pragma once

#include <numeric>
#include <span>

namespace wyx {

inline double sumOf(std::span<const float> values)
{
    return std::accumulate(values.begin(), values.end(), 0.0);
}

/// NaN for no values.
inline double meanOf(std::span<const float> values)
{
    return sumOf(values) / static_cast<double>(values.size());
}

} // namespace wyx
