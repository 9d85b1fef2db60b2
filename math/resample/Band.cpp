// A trace at a new resolution, from a band of its spectrum.
#include <kvmath/resample.h>
#include <kvmath/transform.h>

#include "math/transform/Signal.hpp"

#include <KvCore/Guard.hpp>
#include <KvCore/Truncate.hpp>

#include <cmath>
#include <optional>

namespace kvmath {
namespace {

/// At a time step of about this, the new trace has so many points for each bin of the band.
constexpr double nominalStepNs = 0.0016;
// findBand divides this by a power of two that grows as the step shrinks: a step of 0.0016 gives 8
// points for each bin, one of 0.0008 gives 4.
constexpr float nominalPointsPerBin = 8;

struct Band {
    int64_t firstBin; ///< It may lie before the spectrum.
    int32_t bins;     ///< As far as the spectrum reaches.
    int32_t points;   ///< Of the new trace.
    int32_t pointsWithinSpectrum;
    // The power of two by which nominalPointsPerBin is divided.
    float factor;
};

/// Nothing when no part of the band lies in the spectrum. Single precision decides the bins, on purpose.
std::optional<Band> findBand(float widthGHz, float originGHz, float centreGHz, float stepNs, int32_t length)
{
    const auto count = static_cast<float>(length);
    // Rounds the ratio of the steps to the nearest power of two on a logarithmic scale: a step of
    // 0.001 has the ratio 1.6, whose logarithm 0.68 rounds to 1, so the factor is 2.
    const auto factor = static_cast<float>(std::exp2(std::floor(std::log2(nominalStepNs / stepNs) + 0.5)));
    const auto pointsFor = [&](float bins) {
        return kv::truncateChecked<int32_t>(std::floor(double{bins / factor * nominalPointsPerBin} + 0.5));
    };

    const float exactBins = widthGHz * count * stepNs;
    const float wantedBins = std::floor(exactBins + 0.5F);
    // The halves of count cancel, which leaves count * stepNs * (centreGHz - originGHz - widthGHz
    // / 2), rounded. With 1000 points of 0.001 ns a bin is 1 GHz wide, so 100 GHz around 200 with
    // origin 0 start at 500 - 50 - 300 = bin 150.
    const float first = std::floor(count / 2 - exactBins / 2 +
                                   count * stepNs * (centreGHz - originGHz - 1 / (2 * stepNs)) + 0.5F);
    // Only the upper end is cut here. A band that starts before bin 0 keeps its leading bins,
    // which cutOut skips.
    const float bins = std::min(wantedBins, count - first);

    const auto firstBin = kv::truncateChecked<int32_t>(first);
    const auto binCount = kv::truncateChecked<int32_t>(bins);
    // Counted from the wanted bins, not the cut ones, so that a band that overruns the spectrum
    // keeps the same step.
    const auto points = pointsFor(wantedBins);
    // A band wholly above the spectrum fails by its bin count, since count - first is then below
    // 1, and one wholly below it by its end, first + bins.
    if (length < 1 || !firstBin || binCount.value_or(0) < 1 || points.value_or(0) < 1 || first + bins <= 0)
        return std::nullopt;
    return Band{*firstBin, *binCount, *points, pointsFor(bins).value_or(0), factor};
}

Signal<float> cutOut(const Signal<float>& spectrum, const Band& band)
{
    Signal<float> window(band.bins);
    const int64_t end = std::min(band.firstBin + band.bins, std::ssize(spectrum.re));
    // With firstBin at -3, bin 0 goes to index 3 of the window, so that each frequency keeps its
    // place in the band. The entries for bins outside the spectrum aren't written here.
    for (int64_t bin = std::max<int64_t>(band.firstBin, 0); bin < end; ++bin) {
        window.re[bin - band.firstBin] = spectrum.re[bin];
        window.im[bin - band.firstBin] = spectrum.im[bin];
    }
    return window;
}

void replaceByBand(float* re, float* im, int32_t length, const Band& band)
{
    Signal<float> spectrum(re, im, length);
    spectrum.transform(KV_FFT_INVERSE);
    Signal<float> trace = cutOut(spectrum, band);
    trace.transform(KV_FFT_FORWARD);

    const float scale = static_cast<float>(length) / static_cast<float>(band.points);
    const int32_t filled = std::min(band.points, band.bins);
    // Runs over the caller's whole length, so that no old values remain behind the filled ones.
    for (int32_t i = 0; i < length; ++i) {
        re[i] = i < filled ? scale * trace.re[i] : 0;
        im[i] = i < filled ? scale * trace.im[i] : 0;
    }
}

} // namespace
} // namespace kvmath

extern "C" int ResampleZYR_Single_Channel(float* re, float* im, int32_t width, float origin, float centre,
                                          float d, int32_t len, int32_t* outByte, float* outMid,
                                          float* outFactor, int32_t* outCount, float* outStep,
                                          float* outInvWidth)
{
    *outByte = *outCount = 0;
    *outMid = *outFactor = *outStep = *outInvWidth = kv::noResult<float>;

    const auto widthGHz = static_cast<float>(width);
    const auto band = kvmath::findBand(widthGHz, origin, centre, d, len);
    if (!band)
        return kv::refuse(kv::status::internalError,
                          "The band to resample lies outside the measured spectrum");
    // The results are set after the trace is replaced, so that an exception there leaves them as
    // initialised above. outByte takes only the low 8 bits: 400 points give 144.
    return kv::guarded([&] {
        kvmath::replaceByBand(re, im, len, *band);
        *outByte = band->pointsWithinSpectrum & 0xFF;
        *outMid = widthGHz / 2 + origin;
        *outFactor = band->factor;
        *outCount = band->points;
        *outStep = widthGHz / static_cast<float>(band->points);
        *outInvWidth = 1 / widthGHz;
    });
}
