/*
 * Runs a full sweep and turns the two polarisation channels into traces against delay. Checks and
 * sampling setup come first, then the sweep, then the corrections, which work in place on the
 * channel data, and last the transform. The result holds either one transform shared by both
 * channels or one for each, depending on the dispersion setting. The laser is reset at the end, or
 * by the sweep step if that fails.
 */
#include "instrument/measurement/scan/StandardScan.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/control/acquisition/Retrieval.hpp"
#include "instrument/control/acquisition/Sweep.hpp"
#include "instrument/control/acquisition/SweepWindow.hpp"
#include "instrument/control/hardware/AcquisitionRegisters.hpp"
#include "instrument/control/laser/LaserInterface.hpp"
#include "instrument/measurement/record/FrequencyWindow.hpp"
#include "instrument/measurement/scan/CalibrationGain.hpp"
#include "instrument/measurement/scan/Dispersion.hpp"

#include <KvCore/ScopeExit.hpp>
#include <kvmath/transform.h>
#include <wyx/profile.h>

namespace wyx {
namespace {

// ZYR_Scan reads only p and s; the auxiliary channel is acquired for a phase correction after the
// scan.
constexpr ChannelMask scanChannels = maskOf(channel::auxiliary, channel::p, channel::s);

AcquiredScan acquire(const ScanRequest& request)
{
    kv::throwIfFailed(setWavelength_sgl(request.startNm, request.endNm));
    selectSweepDecimation();

    // Covers the sweep alone. Once that succeeds the guard is dismissed, and ZYR_Scan resets the
    // laser after the transform.
    kv::ScopeExit resetAfterFailure(resetLaser);
    const AcquiredScan scan = kv::withExplanation(
        {modules::zyrAcq, "ZYR_Scan"}, [&] { return acquireWithWavelengthCal(request); },
        "acquiring data failed");
    resetAfterFailure.dismiss();
    return scan;
}

/// The compensation makes each channel complex, so the two can no longer share a transform.
Traces transformWithoutDispersion(std::span<float> p, std::span<float> s, double frequencyStepGhz)
{
    // One block serves both channels: with 8 points each, p gets floats 0 to 7 and s gets 8 to 15.
    const std::span<float> imaginaryParts = temporaryFloats(2 * p.size());
    const Traces channels{.s = {s, imaginaryParts.last(s.size())}, .p = {p, imaginaryParts.first(p.size())}};

    const DispersionCompensation compensation(p.size(), frequencyStepGhz);
    for (std::size_t i = 0; i < p.size(); ++i) {
        const std::complex<float> factor = compensation.factor(i);
        for (const Trace& signal : {channels.p, channels.s}) {
            // The imaginary part must be taken before the real part is overwritten. A sample of 2
            // and a factor of 0.6 + 0.8i give 1.6 and 1.2; in the other order the imaginary part
            // would be 0.96.
            signal.imag[i] = signal.real[i] * factor.imag();
            signal.real[i] *= factor.real();
        }
    }
    transform(channels.p, KV_FFT_FORWARD);
    transform(channels.s, KV_FFT_FORWARD);
    return channels;
}

} // namespace

TransformedScan ZYR_Scan(float startNm, float endNm, ScanOptions options)
{
    const ScanRequest request{startNm, endNm, scanChannels};
    checkScanFits(request);
    prepareSampling(Sampling::byTrigger);
    if (options.calibrated)
        requireCalibration();

    const AcquiredScan acquired = acquire(request);
    const float delayNs = CfgGetTriggerDelay();
    // The delay is in ns, so its inverse is in GHz: 100 ns over 50000 points gives steps of 0.002
    // ns and 0.01 GHz.
    TransformedScan scan{.timeStepNs = double{delayNs} / acquired.points,
                         .frequencyStepGhz = 1.0 / delayNs,
                         .overflow = readChannelStatusFlags().isPolarisationOverRange(),
                         .wavelengthCalFailed = acquired.calibrationFailed};

    const std::span<float> p = getChannelData(channel::p);
    const std::span<float> s = getChannelData(channel::s);
    if (options.calibrated)
        applyCalCurves(p, s, calibrationOffset(delayNs, startNm));
    if (options.window)
        applyFrequencyWindow({p, s});

    if (options.calibrated && CfgGetInternalDispersion() != 0) {
        scan.apart = transformWithoutDispersion(p, s, scan.frequencyStepGhz);
    } else {
        // Two real signals fit into one complex transform, p as the real parts and s as the
        // imaginary ones. Their spectra come out mixed, and the user of the scan has to separate
        // them.
        scan.together = {p, s};
        transform(scan.together, KV_FFT_FORWARD);
    }
    resetLaser();
    return scan;
}

void requireRoomForScan(const ZyrMeas& record, float startNm, float endNm)
{
    record.requireCapacity(calcScanPointCount(startNm, endNm));
}

} // namespace wyx
