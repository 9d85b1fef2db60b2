/*
 * Measures a window of delays around one spot with a long-range sweep, by having the signal
 * processor mix the spot's delay down to 0. ZYR_SpotScan_Long plans the mixer, the window and the
 * memory before it sweeps, then reads both polarisations into the record, resamples them onto an
 * even phase grid and transforms them there into traces. The temporary memory holds the phase and
 * the room for resampling. `tuning` is shared by all calls: the C functions at the end set it, and
 * the next scan uses it.
 */
#include "instrument/measurement/scan/ExtendedSpotScan.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/control/hardware/AcquisitionRegisters.hpp"
#include "instrument/control/hardware/Connection.hpp"
#include "instrument/control/laser/LaserInterface.hpp"
#include "instrument/measurement/record/FrequencyWindow.hpp"
#include "instrument/measurement/scan/CalibrationGain.hpp"
#include "instrument/measurement/scan/Linearisation.hpp"
#include "instrument/measurement/scan/LongRangeGrid.hpp"
#include "instrument/measurement/scan/LongRangeScan.hpp"
#include "instrument/measurement/scan/PostProcessing.hpp"
#include "instrument/measurement/scan/Rolloff.hpp"
#include "instrument/measurement/scan/ScanHeader.hpp"
#include "instrument/numeric/PowerOfTwo.hpp"

#include <KvCore/ScopeExit.hpp>
#include <KvCore/Truncate.hpp>
#include <kvmath/constants.hpp>
#include <kvmath/transform.h>
#include <wyx/profile.h>
#include <wyx/spot_scan.h>

#include <cmath>

namespace wyx {
namespace {

constexpr kv::Origin origin{modules::zyrAcq, "ZYR_SpotScan_Long"};

constexpr double segmentNs = 1e9 / longRangeSampleRateHz;
constexpr double segmentWordScale = 4096;
constexpr float processorGain = 4.24544F;
constexpr float phaseStepCountsPerRad = 5535.1929F;
constexpr MemoryPlace readOutStart{7988, 1};
constexpr std::uint32_t sparePoints = 192;
// Of a window of 4096 points, 1365 are dropped and 2731 kept.
constexpr std::uint32_t pointsPerDroppedPoint = 3;

struct Tuning {
    std::uint8_t spotDelay = 218;
    std::uint16_t segmentDelay = 11;
    std::uint16_t phaseFactor = 1024;
    float amplitudeDivisor = 1;
    float timeStepFactor = 1;
};

Tuning tuning;

/// The delay that the signal processor mixes down to 0: a number of segments, times a word that is one
/// segment over the trigger delay in fixed point.
struct Mixer {
    std::uint16_t segments;
    std::uint16_t segmentWord;
    float delayNs; ///< from the trace's first sample, so with the instrument's own delay
};

// The processor takes whole numbers only, so the delay it really mixes down differs from the one
// asked for. The result carries the real one, and the window is planned around that.
Mixer mixerFor(double delayNs)
{
    const float triggerDelayNs = CfgGetTriggerDelay();
    const double exactWord =
        double{static_cast<float>(segmentWordScale * segmentNs / triggerDelayNs)} * tuning.phaseFactor;
    // A word that does not fit 16 bits becomes 0 here, so one test refuses it together with a word
    // below 1.
    const std::uint16_t word = kv::truncateChecked<std::uint16_t>(exactWord).value_or(0);
    if (word == 0)
        kv::fail(origin, kv::status::badArgument, "A trigger delay of ", triggerDelayNs,
                 " ns and a phase factor of ", tuning.phaseFactor,
                 " give a segment word that the signal processor can't take.");

    const auto segments = kv::truncateChecked<std::uint16_t>(delayNs / segmentNs);
    if (!segments)
        kv::fail(origin, kv::status::badArgument, outsideTraceText);
    // Truncating the word shortens the delay in proportion: an exact word of 1000.5 cut to 1000
    // leaves 0.9995 of the segments' nominal delay.
    return {*segments, word, static_cast<float>(*segments * segmentNs * (word / exactWord))};
}

// Must run before readWindow, whose points depend on these registers.
void setUpProcessor(const Mixer& mixer)
{
    CypressFirmware& firmware = CypressFW();
    firmware.writeRegister(Register::dspExtended, dspMixing::byTriggerPhase);
    firmware.writeRegister(Register::dspSpotDelay, tuning.spotDelay);
    firmware.writeRegister(Register::readOutExtendedParam, extendedDesign::readOutParam);
    firmware.writeRegister(Register::dspExtendedParam2, extendedDesign::dspParam2);
    firmware.writeRegister16(Register::dspExtendedParam3, extendedDesign::dspParam3);
    firmware.writeRegister16(Register::dspSegment, mixer.segments);
    firmware.writeRegister16(Register::dspSegmentWord, mixer.segmentWord);
    firmware.writeRegister16(Register::dspExtendedParam1, extendedDesign::dspParam1);
}

void requireUsableProcessor()
{
    if (!hasExtendedProcessor())
        kv::fail(origin, kv::status::failed, "The FPGA is too old for an extended spot scan.");
    // isnormal refuses 0, infinity and NaN, which leaves positive factors that can be divided by.
    for (const float factor : {tuning.amplitudeDivisor, tuning.timeStepFactor}) {
        if (!std::isnormal(factor) || factor < 0)
            kv::fail(origin, kv::status::badArgument, "A correction factor can't be ", factor, ".");
    }
}

std::uint32_t samplesBetween(float startNm, float endNm)
{
    // The order of the wavelengths does not matter. From 1500 to 1600 nm with a time base of 100
    // ns this is about 1249135 points, which the power of two raises to 2097152.
    const double points = std::abs(1.0 / endNm - 1.0 / startNm) * getAuxTimeBase() * kvmath::speedOfLight;
    const auto whole = kv::truncateChecked<std::int32_t>(points);
    if (!whole)
        kv::fail(origin, kv::status::badArgument, "A sweep can't have ", points, " samples.");
    return toPowerOfTwo(*whole, KVMATH_RADIX2_UP);
}

Spot planSpot(const SpotRequest& request, const Mixer& mixer)
{
    const std::uint32_t samples = samplesBetween(request.startNm, request.endNm);
    // A record keeps this step in single precision, and the window is placed on the step that it keeps.
    const double timeStepNs = static_cast<float>(getAuxTimeBase() / samples);
    // The mixer's delay includes the instrument's own, which is taken off again for the centre
    // that the caller sees.
    const double frontPanelNs = frontPanelDelayNs(request.type);
    const SpotWindow window = windowAround(origin, mixer.delayNs / timeStepNs, samples);
    return {.window = window,
            .keptPoints = window.points() - window.points() / pointsPerDroppedPoint,
            .centreNs = mixer.delayNs - frontPanelNs,
            .timeStepNs = timeStepNs,
            .timeStepFactor = tuning.timeStepFactor};
}

/// Reads both polarisations, and returns whether one was clipped. A point tells the mean phase step of its
/// samples, so `phase` is a 64th of the true one, and the step of a full scan's grid suits it.
bool readWindow(const Traces& signals, std::span<double> phase)
{
    const auto read = [&](std::uint8_t channelNumber) {
        return ProcessedPoints(origin, {.points = static_cast<std::uint32_t>(signals.size()) + sparePoints,
                                        .start = readOutStart,
                                        .channels = maskOf(channelNumber),
                                        .wide = true});
    };
    const float divisor = tuning.amplitudeDivisor * processorGain;
    // The S points are needed only for this copy. The P points are kept, since their phase steps
    // also give the phase onto which both polarisations are resampled.
    const bool sClipped = read(channel::s).copyTo(signals.s, divisor);
    const ProcessedPoints p = read(channel::p);

    // In whole counts: a float would round each of the nearly equal steps the same way, and bend the phase.
    std::int64_t counts = 0;
    // The sum includes the point's own step, so two steps of 5535 counts give phases of about 1
    // and 2 rad.
    for (std::size_t i = 0; i < phase.size(); ++i) {
        counts += p.phaseStepCounts(i);
        phase[i] = static_cast<double>(counts) / phaseStepCountsPerRad;
    }
    // The copy must stand on the left: after a clipped S, the short circuit would otherwise skip
    // it and leave P unfilled.
    return p.copyTo(signals.p, divisor) || sClipped;
}

// Calibration and the frequency window belong to places in the sweep, so they come before the
// transforms. The roll-off belongs to delays, so it comes after them and needs the window's place
// in the whole trace.
void toTraces(const Traces& signals, const SpotRequest& request, const SpotWindow& window)
{
    centreWindow(signals);
    // The real and imaginary parts get the same gains, in two calls because each call takes one
    // span per polarisation.
    applyCalAtStart(signals.p.real, signals.s.real, request.startNm, dspSamplesPerPoint);
    applyCalAtStart(signals.p.imag, signals.s.imag, request.startNm, dspSamplesPerPoint);
    if (request.window)
        applyFrequencyWindow({signals.s.real, signals.s.imag, signals.p.real, signals.p.imag});
    transform(signals.s, KV_FFT_FORWARD);
    transform(signals.p, KV_FFT_FORWARD);
    divideBySampleCount(signals, window.points());
    applyLongRolloff(signals, window.tracePoints(), window.first);
}

} // namespace

Spot ZYR_SpotScan_Long(ZyrMeas& record, const SpotRequest& request)
{
    prepareSampling(Sampling::inTime);
    requireUsableProcessor();
    // The requested delay counts from the front panel, the mixer's from the trace's first sample.
    const Mixer mixer = mixerFor(double{request.delayNs} + frontPanelDelayNs(request.type));
    Spot spot = planSpot(request, mixer);
    const LongSweep sweep = planLongSweep(request.startNm, request.endNm, spot.window.samples);
    // Two values per point, for its real and imaginary part. Widened first, so that the product is
    // not formed in 32 bits.
    const std::size_t values = 2 * std::size_t{spot.window.points()};
    record.setValueCount(values);
    // For 4096 points this is 16384 floats: the first 8192 hold 4096 phases as doubles, and the
    // last 8192 are room for resampling.
    const std::span<float> scratch = temporaryFloats(2 * values);
    // The calibration is used only in toTraces; asking here refuses the scan before the laser
    // sweeps.
    requireCalibration();

    // Armed after the checks, so a refused request does not reset the laser, while a failure in
    // the sweep or later does.
    kv::ScopeExit resetAfterFailure(resetLaser);
    selectSweepDecimation();
    // Fetches no channel, since readWindow gets the processed points instead.
    acquire_long_ZYR(sweep, noChannels);
    // Overflow has two sources: the status flags after the sweep, and the clipping that readWindow
    // reports.
    spot.overflow = readChannelStatusFlags().isPolarisationOverRange();

    const Traces signals = record.traces();
    const std::span<double> phase = asDoubles(scratch.first(values));
    setUpProcessor(mixer);
    spot.overflow |= readWindow(signals, phase);

    const float phaseStep = gridPhaseStep(CfgGetTriggerDelay(), CfgGetSweepRate());
    // Both signals use the same phase, so their points stay aligned. They take turns with the same
    // work space.
    for (const Trace& signal : {signals.s, signals.p})
        resampleOntoPhase(phase, {signal.real, signal.imag, scratch.last(values)}, phaseStep);
    toTraces(signals, request, spot.window);
    resetAfterFailure.dismiss();
    return spot;
}

} // namespace wyx

using wyx::tuning;

// clang-format off
extern "C" {

uint8_t getSpDelay() { return tuning.spotDelay; }
void setSpDelay(uint8_t delay) { tuning.spotDelay = delay; }
uint16_t getSegDelay() { return tuning.segmentDelay; }
void setSegDelay(uint16_t delay) { tuning.segmentDelay = delay; }
uint16_t getPhaseFactor() { return tuning.phaseFactor; }
// A factor of 0 is accepted here, but makes the next scan fail in mixerFor, as its segment word
// becomes 0.
void setPhaseFactor(uint16_t factor) { tuning.phaseFactor = factor; }

} // extern "C"
// clang-format on

extern "C" void setMagicNumbers(float /*unused*/, float amplitudeDivisor, float timeStepFactor)
{
    // Stored unchecked; requireUsableProcessor judges both factors when the next scan starts.
    tuning.amplitudeDivisor = amplitudeDivisor;
    tuning.timeStepFactor = timeStepFactor;
}
