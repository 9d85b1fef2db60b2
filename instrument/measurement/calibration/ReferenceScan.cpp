/*
 * Turns uncalibrated scans of the reference reflector into amplitude spectra of P and S. Each scan
 * is processed into traces along the delay, the part around the strongest reflection is cut out,
 * and its transform gives the spectrum along the sweep. The first scan fixes that part for the
 * later ones, so that their spectra match point by point. A scan that clips, lacks calibrated
 * wavelengths or shows more than one smooth reflection ends in an exception. findZyrDut() takes a
 * similar path as far as the strongest point and reports its delay.
 */
#include "instrument/measurement/calibration/ReferenceScan.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/control/acquisition/LineFit.hpp"
#include "instrument/measurement/calibration/ReflectorFitness.hpp"
#include "instrument/measurement/scan/AuxCorrection.hpp"
#include "instrument/measurement/scan/PostProcessing.hpp"
#include "instrument/measurement/scan/StandardScan.hpp"
#include "instrument/numeric/PowerOfTwo.hpp"

#include <KvCore/Guard.hpp>
#include <KvCore/Text.hpp>
#include <KvCore/Timer.hpp>
#include <kvmath/transform.h>
#include <wyx/calibration.h>
#include <wyx/laser.h>

#include <cmath>

namespace wyx {
namespace {

constexpr kv::Origin step2{modules::calibration, "ZYR_Calibrate_step2"};

[[noreturn]] void failInvalidScan(const char* reason)
{
    kv::logError(step2, reason);
    kv::fail(
        step2, kv::status::failed,
        "The reference scan acquired is invalid. Please ensure that the proper device is connected to the "
        "instrument and that all cables are securely connected between the instrument and the computer. "
        "Then, attempt the calibration again.");
}

// A clipped scan is returned like any other; ReferenceScanner::scan() refuses it by its
// `overflow`.
TransformedScan scanUncalibrated(const kv::Origin& origin, float startNm, float endNm)
{
    const TransformedScan scan = ZYR_Scan(startNm, endNm, {.calibrated = false});
    if (scan.wavelengthCalFailed)
        kv::fail(origin, kv::status::failed, wavelengthCalFailure);
    return scan;
}

/// Makes `values` as long as the traces of this scan need.
Traces tracesIn(std::vector<float>& values, const TransformedScan& scan)
{
    const std::size_t count = scan.sampleCount();
    // One half for each channel; ReferenceScanner::sampleCount() relies on this factor of 2. The
    // traces are views, so `values` must outlive them and keep its size while they are in use.
    values.resize(2 * count);
    return {Trace::halvesOf(std::span(values).first(count)), Trace::halvesOf(std::span(values).last(count))};
}

/// Point 0 holds the converter's offset and is left out. It is the result when all others are dark.
std::uint32_t findStrongestPoint(const ConstTraces& traces)
{
    std::uint32_t strongest = 0;
    float highest = 0;
    for (std::uint32_t i = 1; i < traces.size(); ++i) {
        if (traces.power(i) > highest) {
            highest = traces.power(i);
            strongest = i;
        }
    }
    return strongest;
}

SampleRange windowAroundReflector(const ConstTraces& traces, double lengthInPoints)
{
    const std::uint32_t length = toPowerOfTwo(lengthInPoints, KVMATH_RADIX2_UP);
    // 10 points or fewer would leave nothing once the ringing ones at both ends are dropped, as
    // levelledMeanRatio() does.
    if (length <= 2 * ringingPoints || length > calCurveCapacity())
        kv::fail(step2, kv::status::failed, "Calibration curves of ", length,
                 " points can't be made. Check the calibration range and the vector length.");

    const std::uint32_t peak = findStrongestPoint(traces);
    // The middle is at peak + 1: a peak at 5000 and a length of 1024 give the points 4489 to 5512.
    // For a peak near the start this unsigned subtraction can wrap, so the test below looks at the
    // peak first. That test also keeps point 0 out of the window, and refuses a dark trace, whose
    // peak is 0.
    const SampleRange window{peak + 1 - length / 2, length};
    if (peak < length / 2 || !window.liesWithin(traces.size()))
        failInvalidScan("The strongest reflection lies at an end of the trace.");
    return window;
}

/// Transforms the window in place.
std::vector<float> amplitudeSpectrum(const Trace& window)
{
    transform(window, KV_FFT_INVERSE);
    std::vector<float> amplitudes(window.size());
    for (std::size_t k = 0; k < amplitudes.size(); ++k)
        amplitudes[k] = std::sqrt(window.power(k)) * static_cast<float>(window.size());
    return amplitudes;
}

/// The whole power of the reflection lies in the trace, and the part that the window holds in its spectra.
/// The correction of the laser's phase noise raised all of it.
double powerShareOf(const ConstTraces& traces, const ConstTraces& reflection, double delayNs)
{
    double all = 0;
    for (std::size_t i = 1; i < traces.size(); ++i)
        all += traces.power(i);
    double held = 0;
    for (std::size_t i = 0; i < reflection.size(); ++i)
        held += reflection.power(i);
    const double raised = auxCorrectionEnabled() ? 1 + correctedPhaseErrorPowerAt(delayNs) : 1;
    // If the window holds 9 of a power of 10 and the correction raised all by 5 %, the share is
    // 0.9 * 1.05 = 0.945. levelledMeanRatio() divides by it.
    return held / all * raised;
}

/// The gains undo whatever the spectrum shows. That of a single reflector is as smooth as the instrument's
/// response, but a second reflection nearby beats with it, bare scatter is speckle, and a noisy laser's side
/// bands ripple where the window cuts them off.
void checkSmoothness(const ChannelSpectra& spectra, double timeStepNs)
{
    std::vector<float> gains(spectra.p.size());
    // P and S are taken together, since either may be weak at this polarisation: amplitudes of 3
    // and 4 give a gain of 1 / 5.
    for (std::size_t k = 0; k < gains.size(); ++k)
        gains[k] = 1 / std::hypot(spectra.p[k], spectra.s[k]);
    // The ends ring because of the cut, not the reflector, and would count as structure.
    settleEnds(gains);
    const double lostDb = lostBeyondDb(gains, returnLossReach(timeStepNs));
    // lostBeyondDb() gives infinity for gains that it can't judge, such as infinite ones from
    // points where both channels are 0, and the scan is refused.
    if (!(lostDb <= largestLaterErrorDb))
        kv::fail(
            step2, kv::status::failed,
            "The spectrum of the reference reflector has a structure that a single reflector's doesn't, and "
            "would make later return losses read ",
            kv::formatText("%.2f", lostDb),
            " dB low. Another reflection may lie near it, there may be none, or the laser may be noisy. "
            "Please connect the supplied reference reflector alone and attempt the calibration again.");
}

} // namespace

ReferenceScanner::ReferenceScanner(const CalRange& range)
    : startNm_(range.startNm), endNm_(range.endNm), vectorLengthNs_(range.vectorLengthNs)
{
}

ChannelSpectra ReferenceScanner::scan()
{
    const TransformedScan transformed = scanUncalibrated(step2, startNm_, endNm_);
    if (transformed.overflow)
        failInvalidScan("The reflection is too strong for the converter.");
    const Traces traces = tracesIn(values_, transformed);
    postProcessStandard(transformed, traces);

    // Set once, because PolarisationSearch compares the same points of spectra of equal size. If
    // the search throws, the window stays empty and the next scan searches again.
    if (window_.count == 0)
        window_ = windowAroundReflector(traces, vectorLengthNs_ / transformed.timeStepNs);
    const Traces reflection = traces.slice(window_);
    const double reflectorNs = (window_.first + 0.5 * window_.count) * transformed.timeStepNs;
    // Must come before the spectra: amplitudeSpectrum() overwrites the window, which is a view
    // into the traces.
    const double share = powerShareOf(traces, reflection, reflectorNs);
    ChannelSpectra spectra{amplitudeSpectrum(reflection.p), amplitudeSpectrum(reflection.s), share};
    timeStepNs_ = transformed.timeStepNs;
    checkSmoothness(spectra, timeStepNs_);
    return spectra;
}

} // namespace wyx

extern "C" int findZyrDut(float startNm, float endNm, float* delayNs)
{
    using namespace wyx;
    constexpr uint32_t tuningMs = 500;
    *delayNs = kv::noResult<float>;
    return kv::guarded([&] {
        kv::throwIfFailed(setWavelength_sgl(startNm, endNm));
        kv::kvsleep(tuningMs);
        const TransformedScan scan = scanUncalibrated({modules::calibration, "findZyrDut"}, startNm, endNm);
        std::vector<float> values;
        const Traces traces = tracesIn(values, scan);
        // The delay below counts points from 1: a strongest point of 5000 at 0.01 ns a step lies
        // at 50.01 ns, which is also the middle that ReferenceScanner::scan() would take for its
        // window.
        postProcessRecover(scan, traces);
        *delayNs = static_cast<float>((findStrongestPoint(traces) + 1) * scan.timeStepNs);
    });
}
