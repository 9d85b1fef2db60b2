// A sweep takes as many samples per GHz as its trigger interferometer has ns of delay, so the gas cell's
// lines are a ruler for that delay.
#include <wyx/calibration.hpp>

#include "instrument/LogModules.hpp"
#include "instrument/control/acquisition/LineFit.hpp"
#include "instrument/control/acquisition/Retrieval.hpp"
#include "instrument/control/acquisition/Sweep.hpp"
#include "instrument/control/hardware/FrontEnd.hpp"
#include "instrument/control/laser/LaserInterface.hpp"
#include "instrument/control/profile/WlReference.hpp"

#include <KvCore/ScopeExit.hpp>
#include <KvCore/Truncate.hpp>
#include <kvmath/array.hpp>
#include <kvmath/constants.hpp>
#include <kvmath/fit.h>
#include <wyx/acquisition.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace wyx {
namespace {

constexpr kv::Origin origin{modules::zyr, "FindTriggerDelay"};

constexpr float sweepSpanNm = 20;
constexpr std::uint32_t samplesPerValue = 8;

// The search works on values that are averaged down and scaled to this maximum.
constexpr float fullLevel = 1600;
constexpr float lineDepth = 90;
constexpr float fittedFraction = 0.2F;
constexpr std::size_t ignoredEndValues = 100;
constexpr float leastLineSpacing = 2000;
constexpr int maxSearches = 100;

/// Two lines would fit any two of the table.
constexpr std::size_t fewestLines = 3;
/// Lines lie 50 GHz or more apart, so one that is taken for its neighbour leaves far more than this (rms).
constexpr float worstMisfitGhz = 2;

/// The gas cell's transmission around the gap in the middle of its lines.
std::span<float> sweepGasCell()
{
    const WlReference& reference = wlReference();
    requireLines(reference, origin);
    const float centreNm =
        (reference.lines[reference.highIndex - 1] + reference.lines[reference.highIndex]) / 2;
    std::array<float, WYX_MAX_WL_RANGES> spansNm{};
    std::uint32_t spanCount = 0;
    kv::throwIfFailed(calcWLRanges(centreNm - sweepSpanNm / 2, sweepSpanNm, spansNm.data(), &spanCount));
    const float startNm = centreNm - spansNm[0] / 2;

    return atGainStep(0, [&] {
        kv::ScopeExit resetAfterFailure(resetLaser);
        acquireWithWavelengthCal({.startNm = startNm,
                                  .endNm = startNm + spansNm[0],
                                  .channels = maskOf(channel::reference),
                                  .skipCalibration = true});
        resetAfterFailure.dismiss();
        return getChannelData(channel::reference);
    });
}

/// In place.
std::span<const float> averageAndScale(std::span<float> samples)
{
    const auto count = static_cast<std::uint32_t>(samples.size());
    kvmath::decimateAvg(samples.data(), count, count / samplesPerValue);
    const std::span<float> values = samples.first(count / samplesPerValue);
    if (values.size() <= ignoredEndValues)
        return {};
    const float factor = fullLevel / std::ranges::max(values);
    for (float& value : values)
        value *= factor;
    return values.first(values.size() - ignoredEndValues);
}

/// In samples. Averaging keeps both ends, which stretches the spacing by a few parts in a million: enough to
/// move a distant reflection by more than a point.
double valueSpacing(std::size_t sampleCount)
{
    const std::size_t valueCount = sampleCount / samplesPerValue;
    return static_cast<double>(sampleCount - 1) / static_cast<double>(valueCount - 1);
}

/// The places of the lines, up to the first dip that can't be fitted.
std::vector<float> findLines(std::span<const float> values)
{
    std::vector<float> places;
    std::size_t from = 0;
    for (int search = 0; search < maxSearches; ++search) {
        std::optional<Dip> dip;
        kv::guardedQuietly([&] { dip = findFirstDip(values.subspan(from), fittedFraction, lineDepth); });
        if (!dip)
            break;
        const float place = static_cast<float>(from) + dip->centre;
        from = kv::truncateChecked<std::size_t>(place).value_or(values.size());
        if (from >= values.size())
            break;
        if (places.empty() || place - places.back() >= leastLineSpacing)
            places.push_back(place);
    }
    return places;
}

/// The frequencies of the lines, known by their widest gap. There are fewer where the table ends first, and
/// none where it begins too late.
std::vector<float> identifyLines(std::span<const float> places)
{
    std::size_t behindGap = 1;
    for (std::size_t i = 2; i < places.size(); ++i)
        if (places[i] - places[i - 1] > places[behindGap] - places[behindGap - 1])
            behindGap = i;

    const WlReference& reference = wlReference();
    if (behindGap > reference.highIndex)
        return {};
    const std::span<const float> linesNm = reference.lines.subspan(reference.highIndex - behindGap);
    std::vector<float> frequenciesGhz(std::min(places.size(), linesNm.size()));
    std::ranges::transform(linesNm.first(frequenciesGhz.size()), frequenciesGhz.begin(),
                           [](float nm) { return kvmath::speedOfLight / nm; });
    return frequenciesGhz;
}

float measureTriggerDelay()
{
    const std::span<float> samples = sweepGasCell();
    const std::vector<float> places = findLines(averageAndScale(samples));
    if (places.size() < fewestLines)
        kv::fail(origin, kv::status::failed, "Only ", places.size(), " lines of the gas cell were found.");

    if (const std::vector<float> frequenciesGhz = identifyLines(places);
        frequenciesGhz.size() >= fewestLines) {
        float intercept = 0;
        float valuesPerGhz = 0;
        const float meanSquare =
            linearFitXY_32(frequenciesGhz.data(), places.data(),
                           static_cast<std::uint32_t>(frequenciesGhz.size()), &intercept, &valuesPerGhz);
        // The frequency falls along the sweep.
        if (std::sqrt(meanSquare) < worstMisfitGhz * -valuesPerGhz)
            return static_cast<float>(-valuesPerGhz * valueSpacing(samples.size()));
    }
    kv::fail(origin, kv::status::failed, "The lines that were found are not those of the gas cell.");
}

} // namespace

int FindTriggerDelay(float* triggerDelayNs)
{
    *triggerDelayNs = kv::noResult<float>;
    return kv::guarded([&] { *triggerDelayNs = measureTriggerDelay(); });
}

} // namespace wyx
