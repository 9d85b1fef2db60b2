#include "instrument/measurement/scan/Linearisation.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/measurement/scan/LongRangeGrid.hpp"
#include "instrument/measurement/scan/RealTransform.hpp"
#include "math/resample/SincResampling.hpp"

#include <KvCore/Guard.hpp>
#include <KvCore/Truncate.hpp>
#include <kvmath/complex.hpp>
#include <kvmath/transform.h>
#include <wyx/long_range.h>
#include <wyx/profile.h>

#include <algorithm>
#include <complex>
#include <numeric>

namespace wyx {
namespace {

constexpr kvmath::SincKernel kernel{.taps = 26, .leastSpacing = 1e-6};

/// The bins from low up to but without high.
struct Band {
    std::size_t low;
    std::size_t high;
};

std::uint32_t countOf(std::span<const double> values)
{
    return static_cast<std::uint32_t>(values.size());
}

void keepOnly(Band band, std::span<double> bins)
{
    std::ranges::fill(bins.first(std::min(band.low, bins.size())), 0);
    std::ranges::fill(bins.subspan(std::min(band.high, bins.size())), 0);
}

/// From a half to one and a half times the frequency of fringes with this phase step.
Band bandAround(float phaseStep, std::size_t count)
{
    const auto twiceTheBin =
        kv::truncateTo<std::uint32_t>(static_cast<double>(count) * (1 / (double{kvmath::pi} / phaseStep)));
    const std::size_t bin = twiceTheBin / 2;
    return {bin / 2, bin + bin / 2};
}

/// One side band of real fringes is a phasor that turns with them.
void fringesToPhase(std::span<double> fringes, std::span<double> work, Band band)
{
    const kv::Origin origin{modules::zyrAcq, "calcAuxPhaseFFT"};
    transformReal(origin, fringes, work);
    keepOnly(band, fringes);
    keepOnly(band, work);
    transformComplex(origin, fringes, work, KV_FFT_INVERSE);

    kvmath::convertCartToPolar(fringes.data(), work.data(), countOf(fringes), work.data(), fringes.data());
    kvmath::unwrapPhase(fringes.data(), countOf(fringes));
    for (double& phase : fringes)
        phase = -phase;
}

/// With the laser's phase f(t), the interferometer sees f(t) - f(t - signal) and the device sees
/// f(t - reference) - f(t - reference - device). This is the second over the first, scaled to 1 at rest.
std::complex<double> deviceResponse(double radPerNs, double signalDelayNs, const DeviceTiming& timing)
{
    const auto delayedBy = [radPerNs](double delayNs) { return std::polar(1.0, radPerNs * delayNs); };
    const std::complex<double> device =
        delayedBy(timing.referenceDelayNs) - delayedBy(timing.deviceDelayNs + timing.referenceDelayNs);
    return device / (1.0 - delayedBy(signalDelayNs)) * (signalDelayNs / timing.deviceDelayNs);
}

void applyDeviceResponse(std::span<double> real, std::span<double> imag, double signalDelayNs,
                         const DeviceTiming& timing)
{
    // The interferometer is blind to a change whose period is its own delay, so the response has a pole
    // there.
    constexpr double binsClearOfPole = 100;
    const std::size_t count = real.size();
    const double durationNs = static_cast<double>(count) * (1e9 / timing.sampleRateHz);
    const double cutoff = std::floor(durationNs / signalDelayNs) - binsClearOfPole;

    const auto multiply = [&](std::size_t bin, std::complex<double> factor) {
        const std::complex<double> product = std::complex(real[bin], imag[bin]) * factor;
        real[bin] = product.real();
        imag[bin] = product.imag();
    };
    std::size_t bin = 1;
    for (; bin <= count / 2 && static_cast<double>(bin) < cutoff; ++bin) {
        const double radPerNs = static_cast<double>(bin) * (kvmath::twoPi / durationNs);
        const std::complex<double> response = deviceResponse(radPerNs, signalDelayNs, timing);
        multiply(bin, response);
        if (count - bin != bin)
            multiply(count - bin, std::conj(response));
    }
    for (; bin <= count / 2; ++bin)
        real[bin] = imag[bin] = real[count - bin] = imag[count - bin] = 0;
}

/// It is the phase's steps that are filtered: unlike the phase itself, they end about where they began.
void toDevicePhase(std::span<double> phase, std::span<double> work, double signalDelayNs,
                   const DeviceTiming& timing)
{
    const kv::Origin origin{modules::zyrAcq, "calcDutPhase"};
    if (phase.empty())
        return;
    std::adjacent_difference(phase.begin(), phase.end(), phase.begin());
    phase.front() = 0;

    // The steps are real, and the response turns each bin the opposite way to its mirror: so is the result.
    transformReal(origin, phase, work);
    applyDeviceResponse(phase, work, signalDelayNs, timing);
    inverseToReal(origin, phase, work);

    std::partial_sum(phase.begin(), phase.end(), phase.begin());
    phase.front() = 0;
}

[[gnu::target_clones("avx2", "default")]] void
resampleByDoubles(const kvmath::Samples<double, float>& samples, float* work, double step)
{
    kvmath::linearizeBySinc(samples, work, step, kernel);
}

std::size_t sizeOf(std::int32_t count)
{
    return static_cast<std::size_t>(std::max(count, 0));
}

} // namespace

void resampleOntoPhase(std::span<const double> phase, const ChannelsToResample& channels, double step)
{
    resampleByDoubles({phase, channels.first.data(), channels.second.data()}, channels.work.data(), step);
}

float linearise(std::span<double> fringes, const ChannelsToResample& channels, const DeviceTiming& timing)
{
    const float triggerDelayNs = CfgGetTriggerDelay();
    const float step = gridPhaseStep(triggerDelayNs, CfgGetSweepRate(), timing.sampleRateHz);
    const std::span<double> work = asDoubles(channels.work).first(fringes.size());

    fringesToPhase(fringes, work, bandAround(step, fringes.size()));
    toDevicePhase(fringes, work, triggerDelayNs, timing);
    resampleOntoPhase(fringes, channels, step);
    return step;
}

std::span<double> asDoubles(std::span<float> memory)
{
    return {reinterpret_cast<double*>(memory.data()), memory.size() / 2};
}

} // namespace wyx

using namespace wyx;

extern "C" float dataPhaseCorrect(double* aux, float* first, float* second, uint32_t count, double* work,
                                  float deviceDelay, float referenceDelay, float sampleRate)
{
    const ChannelsToResample channels{
        {first, count}, {second, count}, {reinterpret_cast<float*>(work), 2 * std::size_t{count}}};
    return kv::guardedOr(kv::noResult<float>, [&] {
        return linearise({aux, count}, channels, {deviceDelay, referenceDelay, sampleRate});
    });
}

extern "C" int calcAuxPhaseFFT(double* real, double* imag, uint32_t count, uint32_t low, uint32_t high)
{
    return kv::guarded([&] { fringesToPhase({real, count}, {imag, count}, {low, high}); });
}

extern "C" void calcDutPhase(double* phase, double* work, int32_t count, double deviceDelay,
                             double signalDelay, double referenceDelay, double sampleRate)
{
    const std::size_t size = sizeOf(count);
    const DeviceTiming timing{deviceDelay, referenceDelay, sampleRate};
    if (kv::guarded([&] {
            toDevicePhase({phase, size}, {work, size}, signalDelay, timing);
        }) != kv::status::ok)
        std::fill_n(phase, size, kv::noResult<double>);
}

extern "C" void linearizeData_SincInterp_SandP_zyr(const double* phase, float* first, float* second,
                                                   int32_t count, float* work, double step)
{
    resampleByDoubles({{phase, sizeOf(count)}, first, second}, work, step);
}

extern "C" void linearizeData_SincInterp_SandP32_zyr(const float* phase, float* first, float* second,
                                                     int32_t count, float* work, float step)
{
    kvmath::linearizeBySinc<float, float>({{phase, sizeOf(count)}, first, second}, work, step, kernel);
}
