#include "instrument/measurement/scan/LongRangeScan.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/control/acquisition/RawDataStorage.hpp"
#include "instrument/control/acquisition/ReadOut.hpp"
#include "instrument/control/acquisition/Retrieval.hpp"
#include "instrument/control/acquisition/Sweep.hpp"
#include "instrument/control/hardware/AcquisitionRegisters.hpp"
#include "instrument/control/laser/LaserInterface.hpp"
#include "instrument/measurement/record/CalRange.hpp"
#include "instrument/measurement/record/FrequencyWindow.hpp"
#include "instrument/measurement/scan/CalibrationGain.hpp"
#include "instrument/measurement/scan/Linearisation.hpp"
#include "instrument/measurement/scan/LongRangeGrid.hpp"
#include "instrument/measurement/scan/ScanHeader.hpp"
#include "instrument/numeric/PowerOfTwo.hpp"
#include "instrument/numeric/Units.hpp"

#include <KvCore/Truncate.hpp>
#include <kvmath/constants.hpp>
#include <kvmath/transform.h>
#include <wyx/profile.h>

#include <cmath>

namespace wyx {
namespace {

constexpr ChannelMask scanChannels = maskOf(channel::p, channel::s);

/// Acquired beyond the scan, for the signal processor to run in and out.
constexpr std::uint32_t spareSamples = 16384;

/// The samples that the calibrated range takes without decimation.
std::uint32_t calibratedSamples()
{
    const double scale = positionScale(CfgGetActualTrigDelay());
    const double span = static_cast<float>(scale / calCurveRange().startNm) - scale / calCurveRange().endNm;
    return toPowerOfTwo(span, KVMATH_RADIX2_NEAREST);
}

DeviceTiming deviceTiming(std::uint8_t type)
{
    const float delayNs = delayAlongFibreNs(getDutLength(), WYX_UNIT_M, type) + CfgGetReflectionDelay();
    if (!std::isfinite(delayNs) || delayNs <= 0)
        kv::fail({modules::zyrAcq, "ZYR_Scan_Long"}, kv::status::badArgument, "A device can't be ",
                 getDutLength(), " m long.");
    return {delayNs, getReferenceDelay(), longRangeSampleRateHz};
}

/// The trigger interferometer's fringes need double precision, and lie behind the two polarisations.
std::span<double> roomForFringes(std::size_t samples)
{
    checkRetrievalFits(static_cast<std::uint32_t>(samples), scanChannels);
    requireRoom(4 * samples, getRawDataBuffer().size());
    return asDoubles(getRawDataBuffer().subspan(2 * samples, 2 * samples));
}

} // namespace

LongSweep planLongSweep(float startNm, float endNm, std::uint32_t samples)
{
    float spanNm = longRangeSpanNm(CfgGetSweepRate());
    for (double points = getLongRangePoints(); spanNm > 0 && (endNm - startNm > spanNm || samples > points);
         points *= 2)
        spanNm *= 2;

    const double scale = positionScale(CfgGetTriggerDelay());
    const float firstPosition = static_cast<float>(scale) / startNm;
    const auto positions =
        kv::truncateChecked<std::uint32_t>(firstPosition - scale / (double{spanNm} + startNm));
    if (!positions || !(startNm > 0 && endNm > 0) || !std::isfinite(startNm + endNm))
        kv::fail({modules::zyrAcq, "acquire_long_ZYR"}, kv::status::badArgument,
                 "The laser can't sweep from ", startNm, " to ", endNm, " nm.");
    return {firstPosition, *positions, samples};
}

void acquire_long_ZYR(const LongSweep& sweep, ChannelMask channels)
{
    setAcquisitionLengths(sweep.samples + spareSamples, 0);
    armAcquisition();
    runSweep(modules::zyrAcq, sweep.firstPosition, sweep.positions);
    RetrieveData(0, sweep.samples, channels);
}

void applyCalAtStart(std::span<float> p, std::span<float> s, float startNm, std::uint32_t samplesPerValue)
{
    const std::uint32_t offset = calibrationOffset(CfgGetActualTrigDelay(), startNm);
    const double share = static_cast<double>(offset - offset % samplesPerValue) / calibratedSamples();
    applyCalPoint(p, s, share * static_cast<double>(calCurves().size()));
}

TransformedScan ZYR_Scan_Long(float startNm, float endNm, std::uint8_t type, bool window)
{
    const std::uint32_t samples = getLongRangePoints();
    const std::span<double> fringes = roomForFringes(samples);
    const std::span<float> work = temporaryFloats(2 * std::size_t{samples});
    prepareSampling(Sampling::inTime);
    const LongSweep sweep = planLongSweep(startNm, endNm, samples);
    const DeviceTiming timing = deviceTiming(type);
    requireCalibration();

    kv::throwIfFailed(setWavelength_sgl(startNm, endNm));
    selectSweepDecimation();
    acquire_long_ZYR(sweep, scanChannels);
    RetrieveData_Double(0, samples, maskOf(channel::reference), 0, fringes);
    const bool overflow = readChannelStatusFlags().isPolarisationOverRange();

    const std::span<float> p = getChannelData(channel::p);
    const std::span<float> s = getChannelData(channel::s);
    const double phaseStep = linearise(fringes, {p, s, work}, timing);
    applyCalAtStart(p, s, startNm);
    if (window)
        applyFrequencyWindow({p, s});
    transform({p, s}, KV_FFT_FORWARD);
    resetLaser();

    return {.together = {p, s},
            .timeStepNs = double{CfgGetActualTrigDelay()} * kvmath::twoPi / (samples * phaseStep),
            .frequencyStepGhz = 1 / getAuxTimeBase(),
            .overflow = overflow};
}

} // namespace wyx
