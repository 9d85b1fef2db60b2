#include "instrument/measurement/record/RecordLengths.hpp"

#include "instrument/numeric/PowerOfTwo.hpp"
#include "instrument/numeric/Units.hpp"

#include <kvmath/units.hpp>
#include <wyx/profile.h>

#include <algorithm>

namespace wyx {

std::uint32_t recordLengthOf(double delayNs, double fromNm, double toNm, int rounding)
{
    return toPowerOfTwo((1 / fromNm - 1 / toNm) * positionScale(delayNs), rounding);
}

std::vector<std::uint32_t> listRecordLengths(float delayNs, float fromNm, float spanNm, std::size_t maxCount)
{
    if (recordLengthOf(delayNs, fromNm, double{fromNm} + spanNm, KVMATH_RADIX2_UP) == 0)
        return {};

    std::vector<std::uint32_t> lengths(kvmath::maxRangeLengths);
    std::uint32_t count = 0;
    kvmath::calcWLRangeLengthList(delayNs, fromNm, spanNm, lengths.data(), &count, CfgGetMaxRawMeasCount());
    lengths.resize(std::min<std::size_t>(count, maxCount));
    return lengths;
}

} // namespace wyx
