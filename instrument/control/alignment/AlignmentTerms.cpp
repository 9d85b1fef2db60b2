#include "instrument/control/alignment/AlignmentTerms.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/control/acquisition/Retrieval.hpp"
#include "instrument/control/acquisition/Sweep.hpp"
#include "instrument/control/laser/LaserInterface.hpp"
#include "instrument/control/profile/ProfileRecord.hpp"
#include "instrument/numeric/PowerOfTwo.hpp"
#include "instrument/numeric/Units.hpp"

#include <KvCore/ScopeExit.hpp>
#include <KvCore/Truncate.hpp>
#include <kvmath/array.hpp>
#include <kvmath/transform.hpp>
#include <wyx/alignment.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

namespace wyx {
namespace {

constexpr std::uint32_t sliceLength = 64;

// The ends of a slice ring, because the sweep doesn't join up with itself. Its middle half is steady.
constexpr std::uint32_t steadyBegin = sliceLength / 4;
constexpr std::uint32_t steadyEnd = 3 * sliceLength / 4;

// The raw channels of the terms. Channel 0 is averaged down before its transform, and channel 3 lends it an
// imaginary part. Channels 1 and 2 share one transform.
constexpr std::uint8_t levelChannel = 0;
constexpr std::uint8_t firstChannel = 1;
constexpr std::uint8_t secondChannel = 2;
constexpr std::uint8_t spareChannel = 3;
constexpr std::uint32_t levelDecimation = 4;

constexpr float spTermScale = 0.15625F;

/// The sliceLength bins of a channel's spectrum from the first one on.
struct Band {
    std::uint8_t channel;
    std::uint32_t firstBin;
};

/// A band transformed back: the complex amplitude of its signal along the sweep.
struct Slice {
    std::array<float, sliceLength> real;
    std::array<float, sliceLength> imag;

    [[nodiscard]] float magnitude(std::size_t i) const { return std::hypot(real[i], imag[i]); }

    [[nodiscard]] float summedLevel() const
    {
        return std::accumulate(real.begin() + steadyBegin, real.begin() + steadyEnd, 0.0F);
    }

    [[nodiscard]] float summedAmplitude() const
    {
        float sum = 0;
        for (std::size_t i = steadyBegin; i < steadyEnd; ++i)
            sum += magnitude(i);
        return sum;
    }
};

struct SweepPlan {
    float firstPosition;
    std::uint32_t samples;
    std::uint32_t spinnerBandBin; ///< the first of the band that has the spinner's fringes in its middle
};

[[noreturn]] void refuseDelays(const kv::Origin& origin)
{
    kv::fail(origin, kv::status::badArgument, "The spinner delay does not suit a trigger delay of ",
             profile().triggerDelayNs(), " ns.");
}

/// A sweep that holds at least as many of the spinner's fringes as a slice has bins.
SweepPlan planSweep(const kv::Origin& origin, float lowNm, float spinnerDelayNs)
{
    if (!std::isfinite(lowNm) || lowNm <= 0)
        kv::fail(origin, kv::status::badArgument, "A sweep can't start at ", lowNm, " nm.");
    const float triggerNs = profile().triggerDelayNs();
    const double spinnerNs =
        spinnerDelayNs == configuredSpinnerDelay ? profile().spinnerDelayNs : spinnerDelayNs;

    const auto leastSamples = kv::truncateChecked<std::int32_t>(triggerNs / spinnerNs * sliceLength);
    if (!leastSamples || *leastSamples < static_cast<std::int32_t>(sliceLength))
        refuseDelays(origin);
    const std::uint32_t samples = toPowerOfTwo(*leastSamples, KVMATH_RADIX2_UP);

    const double spinnerBin = samples * spinnerNs / triggerNs;
    return {static_cast<float>(positionScale(triggerNs)) / lowNm, samples,
            kv::truncateTo<std::uint32_t>(spinnerBin - sliceLength / 2.0)};
}

bool fitsSpectrum(const Band& band, std::uint32_t samples)
{
    return band.firstBin + sliceLength <=
           (band.channel == levelChannel ? samples / levelDecimation : samples);
}

void transform(std::span<float> real, std::span<float> imag, std::int8_t type)
{
    kv::check({modules::opticalAlignment, "ProcessAlignSlices"},
              doFFT_32(real.data(), imag.data(), static_cast<std::uint32_t>(real.size()), type),
              "Failed perform FFT");
}

/// A fringe shares its amplitude between two bins and a level doesn't. Halving bin 0 puts both on one scale.
void toSpectrum(std::span<float> real, std::span<float> imag)
{
    transform(real, imag, KV_FFT_FORWARD);
    real[0] /= 2;
    imag[0] /= 2;
}

/// Replaces the sweep in the raw buffer by its spectra.
void transformChannels(std::uint32_t samples)
{
    const std::uint32_t levelSamples = samples / levelDecimation;
    kvmath::decimateAvg(getChannelData(levelChannel).data(), samples, levelSamples);
    const std::span<float> real = getChannelData(levelChannel).first(levelSamples);
    const std::span<float> imag = getChannelData(spareChannel).first(levelSamples);
    for (float& value : real)
        value *= levelDecimation;
    std::ranges::fill(imag, 0.0F);
    toSpectrum(real, imag);
    toSpectrum(getChannelData(firstChannel), getChannelData(secondChannel));
}

Slice sliceOf(const Band& band, std::uint32_t samples)
{
    Slice slice{};
    float* const real = slice.real.data();
    float* const imag = slice.imag.data();
    if (band.channel == levelChannel) {
        std::copy_n(&getChannelData(levelChannel)[band.firstBin], sliceLength, real);
        std::copy_n(&getChannelData(spareChannel)[band.firstBin], sliceLength, imag);
    } else {
        // Only the selected spectrum is written, so both may name the slice.
        kvmath::RecoverIndFFT(getChannelData(firstChannel).data(), getChannelData(secondChannel).data(),
                              samples, band.firstBin, sliceLength, real, imag, real, imag,
                              band.channel == firstChannel ? kvmath::recoverFirst : kvmath::recoverSecond);
    }
    transform(slice.real, slice.imag, KV_FFT_INVERSE);
    return slice;
}

/// Of the sweep in the raw buffer, which is used up.
std::vector<Slice> ProcessAlignSlices(std::uint32_t samples, std::span<const Band> bands)
{
    transformChannels(samples);
    std::vector<Slice> slices;
    for (const Band& band : bands)
        slices.push_back(sliceOf(band, samples));
    return slices;
}

std::vector<Slice> acquireSlices(const kv::Origin& origin, const SweepPlan& plan, std::span<const Band> bands)
{
    if (!std::ranges::all_of(bands, [&](const Band& band) { return fitsSpectrum(band, plan.samples); }))
        refuseDelays(origin);
    {
        kv::ScopeExit resetAfterFailure(resetLaser);
        acquireData(plan.firstPosition, plan.samples, allChannels, {.sweepArgument = 1});
        resetAfterFailure.dismiss();
    }
    // The calculation touches no hardware: when it fails, the laser is left as the sweep left it.
    std::vector<Slice> slices = ProcessAlignSlices(plan.samples, bands);
    resetLaser();
    return slices;
}

} // namespace

SpinTerms acqAlignTerms(float lowNm, float spinnerDelayNs)
{
    const SweepPlan plan = planSweep(modules::opticalAlignment, lowNm, spinnerDelayNs);
    const std::uint32_t bin = plan.spinnerBandBin;
    const std::array bands{Band{levelChannel, 0}, Band{levelChannel, bin}, Band{firstChannel, bin},
                           Band{secondChannel, bin}};
    const std::vector<Slice> slices = acquireSlices(modules::opticalAlignment, plan, bands);

    const float norm = spinnerDelayNs == configuredSpinnerDelay ? slices[0].summedLevel() : 1;
    const auto term = [&](const Slice& slice) { return slice.summedAmplitude() * 100 / norm; };
    return {.a = term(slices[1]), .b = term(slices[2]), .c = term(slices[3])};
}

SPTerms acqAlignTermsSP(float lowNm, float spinnerDelayNs)
{
    const SweepPlan plan = planSweep(modules::opticalAlignment, lowNm, spinnerDelayNs);
    const std::array bands{Band{secondChannel, 0}, Band{firstChannel, 0}};
    const std::vector<Slice> slices = acquireSlices(modules::opticalAlignment, plan, bands);
    return {.s = spTermScale * slices[0].magnitude(0), .p = spTermScale * slices[1].magnitude(0)};
}

} // namespace wyx

extern "C" int acqAlignTerms(float lowNm, float, float spinnerDelayNs, float* a, float* b, float* c)
{
    wyx::SpinTerms terms;
    const int status = kv::guarded([&] { terms = wyx::acqAlignTerms(lowNm, spinnerDelayNs); });
    *a = terms.a;
    *b = terms.b;
    *c = terms.c;
    return status;
}

extern "C" int acqAlignTermsSP(float lowNm, float, float spinnerDelayNs, float* s, float* p)
{
    wyx::SPTerms terms;
    const int status = kv::guarded([&] { terms = wyx::acqAlignTermsSP(lowNm, spinnerDelayNs); });
    *s = terms.s;
    *p = terms.p;
    return status;
}
