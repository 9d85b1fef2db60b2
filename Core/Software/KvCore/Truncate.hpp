// From floating point to integers. A plain cast is undefined for a value that doesn't fit.
#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>

namespace kv {

/// The value cut toward zero, or nothing when that doesn't fit an Int or the value is NaN. Use this for
/// whatever is to index or size a buffer.
template <std::integral Int, std::floating_point Real>
constexpr std::optional<Int> truncateChecked(Real value)
{
    using Limits = std::numeric_limits<Int>;
    // Both bounds are powers of two (or 0), so every floating type holds them exactly.
    constexpr Real lowest = static_cast<Real>(Limits::min());
    constexpr Real beyond = static_cast<Real>(Limits::max() / 2 + 1) * 2;
    if ((value >= lowest || value > lowest - 1) && value < beyond)
        return static_cast<Int>(value);
    return std::nullopt;
}

/// The value cut toward zero, defined for every input. A signed Int that can't hold it takes its most
/// negative value. An unsigned Int takes the low bits of the 64-bit result: -1.5 wraps, and NaN gives 0.
template <std::integral Int, std::floating_point Real>
constexpr Int truncateTo(Real value)
{
    if constexpr (std::signed_integral<Int>)
        return truncateChecked<Int>(value).value_or(std::numeric_limits<Int>::min());
    else
        return static_cast<Int>(truncateChecked<std::int64_t>(value).value_or(0));
}

} // namespace kv
