// Sums are doubles: they slide over millions of points, whose values may lie ten decades apart.
#include "instrument/measurement/lightpath/FeatureLevels.hpp"

#include "instrument/measurement/lightpath/LPFeature.hpp"
#include "instrument/numeric/Mean.hpp"
#include "instrument/numeric/Units.hpp"

#include <algorithm>

namespace wyx {
namespace {

/// Within 0.003 dB of the true 1000. Stored references were measured with this value.
constexpr double mmPerMetre = 10 * 299.79245 / 3;

float levelDb(double mean)
{
    return mean == 0 ? darkLevelDb : decibels(mean);
}

float meanLevelDb(std::span<const float> values)
{
    return levelDb(meanOf(values));
}

/// Needs more than two windows of values.
std::size_t findLargestStep(std::span<const float> values, std::size_t window)
{
    double before = sumOf(values.first(window));
    double behind = sumOf(values.subspan(window, window));
    double largestRatio = 1;
    std::size_t position = window;
    for (std::size_t i = window; i + window < values.size(); ++i) {
        before += double{values[i]} - values[i - window];
        behind += double{values[i + window]} - values[i];
        const double ratio = std::max(before, behind) / std::min(before, behind);
        if (ratio > largestRatio) {
            largestRatio = ratio;
            position = i;
        }
    }
    return position;
}

/// For a stretch that the margins would leave nothing of. An odd point adds to the second half's power.
LossStep compareHalves(std::span<const float> stretch)
{
    const std::size_t half = stretch.size() / 2;
    if (half == 0)
        return {0, meanLevelDb(stretch), meanLevelDb(stretch)};
    return {0, meanLevelDb(stretch.first(half)),
            levelDb(sumOf(stretch.subspan(half)) / static_cast<double>(half))};
}

} // namespace

LossStep findLossStep(std::span<const float> stretch, std::size_t window, std::size_t margin)
{
    if (stretch.size() / 2 <= margin)
        return compareHalves(stretch);

    const std::span<const float> inner = stretch.subspan(margin, stretch.size() - 2 * margin);
    const bool windowsFit = inner.size() > 2 * window;
    const std::size_t split = windowsFit ? findLargestStep(inner, window) : inner.size() / 2;
    return {windowsFit ? margin + split : 0, meanLevelDb(inner.first(split)),
            meanLevelDb(inner.subspan(split))};
}

float peakLevelDb(std::span<const float> event, double spacingM)
{
    return decibels(sumOf(event) * spacingM * mmPerMetre);
}

} // namespace wyx
