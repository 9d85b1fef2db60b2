#include "instrument/measurement/scan/LongRangeGrid.hpp"

#include "instrument/LogModules.hpp"

#include <KvCore/Guard.hpp>
#include <kvmath/constants.hpp>
#include <wyx/long_range.h>
#include <wyx/profile.h>
#include <wyx/program_info.h>

#include <cmath>

namespace wyx {
namespace {

/// The grid is finer than the samples by this much, so that a slow laser still sweeps across all of it.
constexpr double gridOversampling = 1.3;

std::uint32_t longRangePoints = 8388608;

double timeBaseNs(float sweepRateNmPerS)
{
    const float delayNs = CfgGetActualTrigDelay();
    const double timeBase = double{kvmath::twoPi} / gridPhaseStep(delayNs, sweepRateNmPerS) * delayNs;
    if (!std::isfinite(timeBase) || timeBase <= 0)
        kv::fail({modules::zyrAcq, "getAuxTimeBase"}, kv::status::failed, "A trigger delay of ", delayNs,
                 " ns and a sweep rate of ", sweepRateNmPerS, " nm/s allow no long-range scan.");
    return timeBase;
}

} // namespace

std::uint32_t getLongRangePoints()
{
    return longRangePoints;
}

void setLongRangePoints(std::uint32_t count)
{
    longRangePoints = count;
}

float gridPhaseStep(float delayNs, float sweepRateNmPerS, double sampleRateHz)
{
    constexpr float twoPiC = kvmath::twoPi * kvmath::speedOfLight;
    const double wavelengthNm = getRefWavelength();
    const double pointsPerSecond = sampleRateHz * gridOversampling;
    return static_cast<float>(double{delayNs} * sweepRateNmPerS * twoPiC /
                              (wavelengthNm * wavelengthNm * pointsPerSecond));
}

double getAuxTimeBase()
{
    return timeBaseNs(CfgGetSweepRate());
}

float longRangeSpanNm(float sweepRateNmPerS)
{
    const double startNm = getRefWavelength();
    const double spanGhz = longRangePoints / timeBaseNs(sweepRateNmPerS);
    return static_cast<float>(std::abs(1 / (1 / startNm - spanGhz / kvmath::speedOfLight) - startNm));
}

} // namespace wyx

extern "C" float ZyrGetLongWLRange()
{
    return kv::guardedOr(kv::noResult<float>, [] { return wyx::longRangeSpanNm(CfgGetSweepRate()); });
}
