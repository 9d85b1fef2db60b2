#pragma once

#include <kvmath/array.h>

#include <cstdint>
#include <vector>

namespace wyx {

/// The samples of a sweep between two wavelengths, rounded to a power of two in a KVMATH_RADIX2 mode; 0 when
/// the values make no sweep.
std::uint32_t recordLengthOf(double delayNs, double fromNm, double toNm, int rounding);

/// The record lengths that can be chosen at a trigger delay, at most `maxCount` of them: the powers of two
/// from the first that covers the span up to the configuration's longest record. None when the span holds no
/// sample.
std::vector<std::uint32_t> listRecordLengths(float delayNs, float fromNm, float spanNm, std::size_t maxCount);

} // namespace wyx
