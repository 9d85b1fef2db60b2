/*
 * Tests and rounds whole numbers, to a power of two or to a multiple, and compares doubles within
 * a fixed tolerance.
 */
#include <kvmath/array.hpp>

#include "math/LogModules.hpp"

#include <KvCore/Assert.hpp>
#include <KvCore/Guard.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

namespace kvmath {

bool IsPowerOfTwo(uint32_t n)
{
    // Clearing the lowest set bit leaves 0 for a power of two, and for n = 0 too.
    return (n & (n - 1)) == 0;
}

int IsMultipleOfValue(uint32_t* value, uint32_t multiple)
{
    constexpr uint32_t smallestValue = 4;
    if (*value < smallestValue) {
        const uint32_t received = std::exchange(*value, 0);
        kv::fail(modules::mathUtils, kv::status::internalError, "value ", received,
                 " is out of valid range\n");
    }
    kv::assertUnequal(modules::mathUtils, "multiple", multiple, 0);

    const uint32_t excess = *value % multiple;
    *value -= excess;
    // A tie stays down: with multiple 4, 10 has an excess of 2 and gives 8, while 11 gives 12. The
    // second test keeps the addition from wrapping.
    if (excess > multiple / 2 && *value <= UINT32_MAX - multiple)
        *value += multiple;
    return kv::status::ok;
}

bool IsClose(double a, double b)
{
    constexpr double tolerance = 0.1;
    return std::abs(a - b) <= tolerance;
}

} // namespace kvmath

extern "C" int findRadix2Num(uint32_t n, int mode, uint32_t* out)
{
    if (kvmath::IsPowerOfTwo(n)) {
        *out = n;
        return kv::status::ok;
    }
    // Twice this still fits in 32 bits; doubling 2^31 would wrap to 0.
    constexpr uint32_t largestLower = 1U << 30;
    const uint32_t lower = std::min(std::bit_floor(n), largestLower);
    const uint32_t upper = 2 * lower;
    switch (mode) {
    // A tie goes up: 6 lies 2 from both 4 and 8 and gives 8, while 5 gives 4.
    case KVMATH_RADIX2_NEAREST:
        *out = upper - n > n - lower ? lower : upper;
        return kv::status::ok;
    case KVMATH_RADIX2_UP:
        *out = upper;
        return kv::status::ok;
    case KVMATH_RADIX2_DOWN:
        *out = lower;
        return kv::status::ok;
    default:
        *out = 0;
        return kv::refuse(kv::status::internalError, "Unknown rounding mode ", mode);
    }
}
