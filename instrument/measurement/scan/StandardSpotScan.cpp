#include "instrument/measurement/scan/StandardSpotScan.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/control/acquisition/Sweep.hpp"
#include "instrument/control/hardware/AcquisitionRegisters.hpp"
#include "instrument/control/hardware/Connection.hpp"
#include "instrument/control/laser/LaserInterface.hpp"
#include "instrument/measurement/record/FrequencyWindow.hpp"
#include "instrument/measurement/scan/AuxCorrection.hpp"
#include "instrument/measurement/scan/CalibrationGain.hpp"
#include "instrument/measurement/scan/Dispersion.hpp"
#include "instrument/measurement/scan/PostProcessing.hpp"
#include "instrument/measurement/scan/Rolloff.hpp"
#include "instrument/measurement/scan/ScanHeader.hpp"

#include <KvCore/ScopeExit.hpp>
#include <KvCore/Truncate.hpp>
#include <kvmath/transform.h>
#include <wyx/profile.h>

namespace wyx {
namespace {

constexpr kv::Origin origin{modules::zyrAcq, "ZYR_SpotScan"};

constexpr double frequencyWordsPerCycle = 1 << 25;
/// The first point that the signal processor's filter has settled for lies this far behind its start.
constexpr std::uint32_t leadInSamples = 1960;
constexpr std::uint32_t sparePoints = 128;
constexpr std::uint32_t pointsPerDroppedPoint = 16;

/// The signal processor's gain over its decimation, so that a point weighs as much as the samples behind it.
float amplitudeDivisor()
{
    return 0.53068F / (hasExtendedProcessor() ? 8.0F : 16.0F);
}

/// Reads the points of a scan that lies in the FPGA's memory.
class Reader {
public:
    explicit Reader(const AcquiredScan& scan) : scanOffset_(scan.scanOffset)
    {
        if (scanOffset_ < leadInSamples)
            kv::fail(origin, kv::status::badArgument, "The scan begins ", scanOffset_,
                     " samples into the sweep, and a spot scan needs ", leadInSamples,
                     ". The DAQ extension is too short.");
    }

    /// The channel around this delay. Returns whether it was clipped.
    bool read(std::uint8_t channelNumber, float delayNs, const Trace& signal) const
    {
        const double cyclesPerSample = double{delayNs} / CfgGetTriggerDelay();
        const DspRequest request{.frequencyWord =
                                     kv::truncateTo<std::uint32_t>(cyclesPerSample * frequencyWordsPerCycle),
                                 .points = static_cast<std::uint32_t>(signal.size()) + sparePoints,
                                 .start = placeOfSample(scanOffset_ - leadInSamples),
                                 .channels = maskOf(channelNumber)};
        return ProcessedPoints(origin, request).copyTo(signal, amplitudeDivisor());
    }

private:
    std::uint32_t scanOffset_;
};

void compensateDispersion(const Traces& signals)
{
    const DispersionCompensation compensation(signals.size(),
                                              double{dspSamplesPerPoint} / CfgGetTriggerDelay());
    for (std::size_t i = 0; i < signals.size(); ++i) {
        const std::complex<float> factor = compensation.factor(i);
        for (const Trace& signal : {signals.p, signals.s}) {
            const std::complex<float> value = factor * std::complex(signal.real[i], signal.imag[i]);
            signal.real[i] = value.real();
            signal.imag[i] = value.imag();
        }
    }
}

/// `auxBeat` is empty where the phase noise is not corrected.
void toTraces(const Traces& signals, const Trace& auxBeat, const SpotRequest& request, const Spot& spot)
{
    centreWindow(signals);
    const std::uint32_t offset =
        calibrationOffset(CfgGetTriggerDelay(), request.startNm) / dspSamplesPerPoint;
    applyCalCurves(signals.p.real, signals.s.real, offset, dspSamplesPerPoint);
    applyCalCurves(signals.p.imag, signals.s.imag, offset, dspSamplesPerPoint);
    if (request.window) {
        applyFrequencyWindow({signals.s.real, signals.s.imag, signals.p.real, signals.p.imag});
        applyFrequencyWindow({auxBeat.real, auxBeat.imag});
    }
    if (CfgGetInternalDispersion() > 0)
        compensateDispersion(signals);
    transform(signals.s, KV_FFT_FORWARD);
    transform(signals.p, KV_FFT_FORWARD);

    if (auxBeat.size() != 0) {
        beatToPhaseError(auxBeat);
        for (const Trace& trace : {signals.p, signals.s})
            applyAuxCorrection(spot.window.first, trace, auxBeat, static_cast<float>(spot.timeStepNs));
    }
    divideBySampleCount(signals, spot.window.samples);
    applyStdRolloff(signals, spot.window.tracePoints(), spot.window.first);
}

Spot planSpot(const SpotRequest& request, std::uint32_t samples)
{
    const double timeStepNs = double{CfgGetTriggerDelay()} / samples;
    const double delayNs = double{request.delayNs} + frontPanelDelayNs(request.type);
    const SpotWindow window = windowAround(origin, delayNs / timeStepNs, samples);
    return {.window = window,
            .keptPoints = window.points() - window.points() / pointsPerDroppedPoint,
            .centreNs = request.delayNs,
            .timeStepNs = timeStepNs};
}

} // namespace

Spot scanStandardSpot(ZyrMeas& record, const SpotRequest& request)
{
    prepareSampling(Sampling::byTrigger);
    const ScanRequest sweep{request.startNm, request.endNm, noChannels};
    Spot spot = planSpot(request, checkScanFits(sweep));
    const std::uint32_t points = spot.window.points();
    record.setValueCount(2 * std::uint64_t{points});
    const Trace auxBeat = record.workViews(auxCorrectionEnabled() ? points : 0).s;
    requireCalibration();

    kv::ScopeExit resetAfterFailure(resetLaser);
    if (!request.keepSetup)
        kv::throwIfFailed(setWavelength_sgl(request.startNm, request.endNm));
    selectSweepDecimation();
    const AcquiredScan acquired = acquireWithWavelengthCal(sweep);
    spot.wavelengthCalFailed = acquired.calibrationFailed;
    spot.overflow = readChannelStatusFlags().isPolarisationOverRange();

    const Reader reader(acquired);
    const Traces signals = record.traces();
    const auto centreDelayNs = static_cast<float>((spot.window.first + points / 2) * spot.timeStepNs);
    CypressFW().writeRegister(Register::dspExtended, dspMixing::byFrequencyWord);
    spot.overflow |= reader.read(channel::s, centreDelayNs, signals.s);
    spot.overflow |= reader.read(channel::p, centreDelayNs, signals.p);
    if (auxBeat.size() != 0)
        reader.read(channel::auxiliary, CfgGetAuxDelay(), auxBeat);

    toTraces(signals, auxBeat, request, spot);
    resetAfterFailure.dismiss();
    return spot;
}

} // namespace wyx
