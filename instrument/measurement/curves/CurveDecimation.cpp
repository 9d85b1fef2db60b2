/*
 * Averages curves longer than the decimation size down to that many points. The size is one
 * setting for the whole process, so changing it between sizing a buffer and filling it changes how
 * many values arrive.
 */
#include "instrument/measurement/curves/CurveDecimation.hpp"

#include <kvmath/array.hpp>
#include <wyx/curves.h>

namespace wyx {
namespace {

std::uint32_t decimationSize = 4096;

/// A grid needs both of its ends.
bool canDecimate()
{
    return decimationSize >= 2;
}

} // namespace

DecimatedGrid applyDecimationRatio(std::uint32_t pointCount, bool decimate)
{
    if (!decimate || !canDecimate() || pointCount < decimationSize)
        return {pointCount, 1};
    // n points have n - 1 gaps, so 10000 points at size 4096 give 9999 / 4095, about 2.44.
    return {decimationSize, (pointCount - 1.0) / (decimationSize - 1)};
}

std::span<float> decimateValues(std::span<float> values, bool decimate)
{
    const auto count = static_cast<std::uint32_t>(values.size());
    const std::uint32_t remaining = applyDecimationRatio(count, decimate).pointCount;
    kvmath::decimateAvg(values.data(), count, remaining);
    return values.first(remaining);
}

std::uint32_t getDecimationFactor(std::uint32_t pointCount)
{
    // Whole division: 10000 points give 2, and fewer points than the size give 0.
    return canDecimate() ? pointCount / decimationSize : 1;
}

} // namespace wyx

using namespace wyx;

extern "C" int setDecimationSize(uint32_t size)
{
    return findRadix2Num(size, KVMATH_RADIX2_NEAREST, &decimationSize);
}

extern "C" uint32_t getDecimationSize(void)
{
    return decimationSize;
}
