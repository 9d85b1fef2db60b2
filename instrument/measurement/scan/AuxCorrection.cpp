#include "instrument/measurement/scan/AuxCorrection.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/control/acquisition/Retrieval.hpp"
#include "instrument/control/acquisition/Sweep.hpp"
#include "instrument/control/laser/LaserInterface.hpp"
#include "instrument/control/profile/ProfileRecord.hpp"
#include "instrument/measurement/record/FrequencyWindow.hpp"
#include "instrument/measurement/scan/TransformedScan.hpp"
#include "instrument/numeric/Polynomial.hpp"
#include "instrument/numeric/PowerOfTwo.hpp"

#include <KvCore/Assert.hpp>
#include <KvCore/Guard.hpp>
#include <KvCore/Truncate.hpp>
#include <kvmath/complex.hpp>
#include <kvmath/transform.h>
#include <wyx/scan.h>
#include <wyx/settings.h>

#include <algorithm>
#include <cmath>

namespace wyx {
namespace {

/// The bins at each end of the phase error's spectrum that count as its trend.
constexpr std::size_t trendBins = 2;
/// The same for the fit of the scale factors, which must not see the ripple of the sweep either.
constexpr std::size_t trendAndRippleBins = 400;

constexpr double microsecondsPerNs = 0.001;

/// The bins around the auxiliary delay: a power of two of them.
SampleRange auxSlice(std::size_t sampleCount, double timeStepNs)
{
    const std::uint32_t count = toPowerOfTwo(getAuxTimeSliceWidth() / timeStepNs, KVMATH_RADIX2_UP);
    const auto first =
        kv::truncateChecked<std::uint32_t>(std::trunc(CfgGetAuxDelay() / timeStepNs) - count * 0.5);
    const SampleRange slice{first.value_or(0), count};
    if (!first || count <= 2 * trendBins || count > sampleCount / 2 || !slice.liesWithin(sampleCount))
        kv::fail({modules::zyrAcq, "calcAuxPhaseError"}, kv::status::failed, "An auxiliary slice of ",
                 getAuxTimeSliceWidth(), " ns around ", CfgGetAuxDelay(),
                 " ns does not fit the spectrum of the scan.");
    return slice;
}

void highPass(const kv::Origin& origin, const Trace& phaseError, std::size_t clearedBins)
{
    if (phaseError.size() <= 2 * clearedBins)
        kv::fail(origin, kv::status::failed, "An auxiliary slice of ", phaseError.size(),
                 " points is too narrow to show the phase noise.");
    std::ranges::fill(phaseError.imag, 0.0F);
    kv::check(origin, kv::guarded([&] { transform(phaseError, KV_FFT_FORWARD); }), "FFT failed");
    for (const std::span<float> bins : {phaseError.real, phaseError.imag}) {
        std::ranges::fill(bins.first(clearedBins), 0.0F);
        std::ranges::fill(bins.last(clearedBins), 0.0F);
    }
    transform(phaseError, KV_FFT_INVERSE);
    phaseError.real.back() = phaseError.real.front();
}

/// A small phase error e turns a sweep's samples x into x + i e x. This replaces a trace by that of the
/// second term.
void toErrorTerm(const Trace& trace, const Trace& phaseError)
{
    transform(trace, KV_FFT_INVERSE);
    const double step = static_cast<double>(phaseError.size()) / static_cast<double>(trace.size());
    for (std::size_t i = 0; i < trace.size(); ++i) {
        const double position = static_cast<double>(i) * step;
        const auto below = kv::truncateTo<std::size_t>(position);
        const float from = phaseError.real[below];
        // Past its last sample the error falls to what the high-pass left in the imaginary part: next to
        // nothing.
        const float to = below + 1 < phaseError.size() ? phaseError.real[below + 1] : phaseError.imag.front();
        const float error = from + (to - from) * static_cast<float>(position - static_cast<double>(below));

        const float real = trace.real[i];
        trace.real[i] = -trace.imag[i] * error;
        trace.imag[i] = real * error;
    }
    transform(trace, KV_FFT_FORWARD);
}

/// The phase error at this delay over that of the auxiliary interferometer.
std::complex<float> scaleFactorAt(double delayNs)
{
    const double delayUs = delayNs * microsecondsPerNs;
    const double amplitude = evaluatePolynomial(profile().amplitudeScaleFactors, delayUs);
    const double phase = evaluatePolynomial(profile().phaseScaleFactors, delayUs);
    return std::complex<float>(amplitude * std::polar(1.0, phase));
}

/// Of the phase error of the last correction, at the auxiliary delay.
double& lastPhaseErrorPower()
{
    static double power = 0;
    return power;
}

double meanSquare(std::span<const float> values)
{
    double sum = 0;
    for (const float value : values)
        sum += double{value} * value;
    return sum / static_cast<double>(values.size());
}

} // namespace

bool auxCorrectionEnabled()
{
    constexpr std::array<float, 3> none{};
    const bool hasScaleFactors =
        profile().amplitudeScaleFactors != none || profile().phaseScaleFactors != none;
    return getLaserAuxFlag() && hasScaleFactors && GetSensingFlag() == 0;
}

void correctAuxPhaseNoise(const Traces& traces, double timeStepNs)
{
    if (getChannelData(channel::auxiliary).empty())
        RetrieveFitData(maskOf(channel::auxiliary));
    const std::span<float> aux = getChannelData(channel::auxiliary);
    kv::assertEqual(modules::zyrAcq, "traces.size()", traces.size(), aux.size() / 2);

    if (getFreqFilterFlag() != 0)
        applyFrequencyWindow({aux});
    const Trace phaseError = calcAuxPhaseError(aux, timeStepNs);
    for (const Trace& trace : {traces.p, traces.s})
        applyAuxCorrection(0, trace, phaseError, static_cast<float>(timeStepNs));
    lastPhaseErrorPower() = meanSquare(phaseError.real);
}

double correctedPhaseErrorPowerAt(double delayNs)
{
    return lastPhaseErrorPower() * std::norm(scaleFactorAt(delayNs));
}

Trace calcAuxPhaseError(std::span<float> aux, double timeStepNs)
{
    const SampleRange slice = auxSlice(aux.size(), timeStepNs);
    const Trace spectrum{aux, temporaryFloats(aux.size())};
    std::ranges::fill(spectrum.imag, 0.0F);
    transform(spectrum, KV_FFT_FORWARD);

    // Taken back on its own, the slice is the beat at a lower rate, with the auxiliary delay at half that
    // rate.
    const Trace band = spectrum.slice(slice);
    transform(band, KV_FFT_INVERSE);
    const Trace beat = Trace::halvesOf(aux.first(2 * band.size()));
    if (slice.first != 0)
        std::ranges::copy(band.real, beat.real.begin());
    std::ranges::copy(band.imag, beat.imag.begin());

    kvmath::baseband(beat.real.data(), beat.imag.data(), slice.count);
    beatToPhaseError(beat);
    return beat;
}

void beatToPhaseError(const Trace& beat)
{
    kv::assertAtLeast<std::size_t>(modules::zyrAcq, "beat.size()", beat.size(), 2);
    kvmath::calcPhaseError(beat.real.data(), beat.imag.data(), static_cast<std::uint32_t>(beat.size()),
                           beat.real.data());
    // The transform joins the end of the sweep to its start, which spoils the first sample.
    beat.real[0] = beat.real[1];
}

void applyAuxCorrection(std::int64_t first, const Trace& trace, const Trace& phaseError, float timeStepNs)
{
    highPass(modules::zyrAcq, phaseError, trendBins);

    const Trace term = Trace::halvesOf(temporaryFloats(2 * trace.size()));
    for (std::size_t i = 0; i < trace.size(); ++i) {
        const double delayNs = (static_cast<double>(first) + static_cast<double>(i)) * timeStepNs;
        const auto weighted = scaleFactorAt(delayNs) * std::complex(trace.real[i], trace.imag[i]);
        term.real[i] = weighted.real();
        term.imag[i] = weighted.imag();
    }
    toErrorTerm(term, phaseError);

    for (std::size_t i = 0; i < trace.size(); ++i) {
        trace.real[i] -= term.real[i];
        trace.imag[i] -= term.imag[i];
    }
}

std::span<const float> calcAuxCorrectionTerm(const ConstTrace& trace, const Trace& phaseError)
{
    highPass(modules::zyrAcq, phaseError,
             CfgGetLaserType() == WYX_LASER_SOLVANE ? trendBins : trendAndRippleBins);

    const std::span<float> values = temporaryFloats(2 * trace.size());
    const Trace term = Trace::halvesOf(values);
    copyPoints(trace, term);
    toErrorTerm(term, phaseError);
    return values;
}

} // namespace wyx
