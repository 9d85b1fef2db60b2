// The power in a stretch of a record. Sums are doubles: scatter lies ten decades below a reflection.
#include "instrument/measurement/record/ZyrMeas.hpp"
#include "instrument/numeric/Units.hpp"

#include <algorithm>
#include <cmath>

namespace wyx {
namespace {

constexpr int maxRemovedEvents = 5;
constexpr double eventThresholdDeviations = 15;
/// An event reaches this fraction of the stretch to each side of its peak.
constexpr std::uint32_t eventReachDivisor = 20;

template <class Samples>
double summedPower(const Samples& samples)
{
    double sum = 0;
    for (std::size_t i = 0; i < samples.size(); ++i)
        sum += samples.power(i);
    return sum;
}

/// The points around the highest peak, if that stands out from the stretch.
std::optional<SampleRange> findEvent(const ConstTraces& stretch, double total)
{
    const auto count = static_cast<std::uint32_t>(stretch.size());
    if (count < eventReachDivisor)
        return std::nullopt;

    const double mean = total / count;
    double squaredDeviations = 0;
    float highest = 0;
    std::uint32_t peak = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const float power = stretch.power(i);
        squaredDeviations += (power - mean) * (power - mean);
        if (power > highest) {
            highest = power;
            peak = i;
        }
    }
    if (!(highest > eventThresholdDeviations * std::sqrt(squaredDeviations / (count - 1))))
        return std::nullopt;

    const std::uint32_t reach = count / eventReachDivisor;
    const std::uint32_t first = peak - std::min(peak, reach);
    return SampleRange{first, std::min(peak + reach, count) - first};
}

/// Gives the event the mean power of the rest of the stretch, and returns the new total.
double levelEvent(const Traces& stretch, SampleRange event)
{
    const auto count = static_cast<std::uint32_t>(stretch.size());
    const std::uint32_t end = event.first + event.count;
    // The rest is summed anew, since the total less a strong event would be mostly rounding error.
    const double rest =
        summedPower(stretch.slice({0, event.first})) + summedPower(stretch.slice({end, count - end}));
    const double mean = rest / (count - event.count);

    for (const std::span<float> component : stretch.slice(event).arrays())
        std::ranges::fill(component, static_cast<float>(0.5 * std::sqrt(mean)));
    return mean * count;
}

} // namespace

RangeLevel ZyrMeas::calcSPRatio(float start, std::uint8_t unit, float width) const
{
    const SampleRange range = getIndexRange(start, width, unit);
    const ConstTraces stretch = traces().slice(range);
    return {std::abs(decibels(summedPower(stretch.s) / summedPower(stretch.p))), range};
}

RangeLevel ZyrMeas::calcIntegratedPower(float centre, std::uint8_t unit, float width) const
{
    const SampleRange range = getIndexRange(centre - width / 2, width, unit);
    return {decibels(summedPower(traces().slice(range))), range};
}

RangeLevel ZyrMeas::calcIntegratedPowerRemovingEvents(float centre, std::uint8_t unit, float width)
{
    const SampleRange range = getIndexRange(centre - width / 2, width, unit);
    const Traces stretch = traces().slice(range);
    double total = summedPower(stretch);
    for (int removed = 0; removed < maxRemovedEvents; ++removed) {
        const std::optional<SampleRange> event = findEvent(stretch, total);
        if (!event)
            break;
        total = levelEvent(stretch, *event);
    }
    return {decibels(total), range};
}

} // namespace wyx
