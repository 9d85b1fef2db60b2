#include <kvmath/array.h>
#include <kvmath/constants.hpp>
#include <kvmath/units.hpp>

#include "math/LogModules.hpp"

#include <KvCore/Assert.hpp>
#include <KvCore/Truncate.hpp>

namespace kvmath {
namespace {

double ghzPerNm(double centreNm)
{
    return speedOfLight / (centreNm * centreNm);
}

// The samples in a span as a power of two; 0 when it holds none, or more than can be counted.
template <class Real>
uint32_t recordLength(Real startNm, Real rangeNm, Real delayNs, int rounding)
{
    const Real samples = (1 / startNm - 1 / (startNm + rangeNm)) * (delayNs * speedOfLight);
    uint32_t length = 0;
    findRadix2Num(kv::truncateChecked<uint32_t>(samples).value_or(0), rounding, &length);
    return length;
}

template <class Real>
void roundSpan(Real startNm, Real rangeNm, Real* roundedRangeNm, Real* startIndex, Real* endIndex,
               Real delayNs)
{
    const Real scale = delayNs * speedOfLight;
    const Real first = scale / startNm;
    const Real last =
        first - static_cast<Real>(recordLength(startNm, rangeNm, delayNs, KVMATH_RADIX2_NEAREST));
    *startIndex = first;
    *endIndex = last;
    *roundedRangeNm = (1 / last - 1 / first) * scale;
}

} // namespace

int convertRange_nmToGhz(double rangeNm, double centreNm, double* rangeGhz)
{
    *rangeGhz = rangeNm * ghzPerNm(centreNm);
    return kv::status::ok;
}

int convertRange_nmToGhz(float rangeNm, float centreNm, float* rangeGhz)
{
    *rangeGhz = static_cast<float>(rangeNm * ghzPerNm(centreNm));
    return kv::status::ok;
}

int convertRange_GhzTonm(double rangeGhz, double centreNm, double* rangeNm)
{
    *rangeNm = rangeGhz / ghzPerNm(centreNm);
    return kv::status::ok;
}

int convertRange_GhzTonm(float rangeGhz, float centreNm, float* rangeNm)
{
    *rangeNm = static_cast<float>(rangeGhz / ghzPerNm(centreNm));
    return kv::status::ok;
}

double getRangeFromLength(double startNm, uint32_t samples, double delayNs)
{
    // The end wavelength less the start, rearranged so that nothing cancels.
    return startNm * startNm * samples / (delayNs * speedOfLight - startNm * samples);
}

void calcWLRangeLengthList(double delayNs, double startNm, double rangeNm, uint32_t* lengths, uint32_t* count,
                           uint32_t total)
{
    *count = 0;
    const uint32_t base = recordLength<long double>(startNm, rangeNm, delayNs, KVMATH_RADIX2_UP);
    kv::assertAbove(modules::mathUtils, "base", base, 0);
    for (uint64_t length = base; length == base || length <= total; length *= 2)
        lengths[(*count)++] = static_cast<uint32_t>(length);
}

void calcIndexVals(double startNm, double rangeNm, double* roundedRangeNm, double* startIndex,
                   double* endIndex, double delayNs)
{
    roundSpan(startNm, rangeNm, roundedRangeNm, startIndex, endIndex, delayNs);
}

void calcIndexVals(float startNm, float rangeNm, float* roundedRangeNm, float* startIndex, float* endIndex,
                   float delayNs)
{
    roundSpan(startNm, rangeNm, roundedRangeNm, startIndex, endIndex, delayNs);
}

} // namespace kvmath
