#pragma once

#include <KvCore/Truncate.hpp>
#include <kvmath/array.h>

#include <cstdint>

namespace wyx {

/// Cuts a count to a whole number, and rounds that in a KVMATH_RADIX2 mode. 0 for a count below 1, beyond 32
/// bits or NaN.
inline std::uint32_t toPowerOfTwo(double count, int rounding)
{
    std::uint32_t rounded = 0;
    findRadix2Num(kv::truncateChecked<std::uint32_t>(count).value_or(0), rounding, &rounded);
    return rounded;
}

} // namespace wyx
