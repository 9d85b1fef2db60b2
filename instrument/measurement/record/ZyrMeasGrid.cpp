// What follows from a record's time and frequency grids.
#include "instrument/MeasurementSettings.hpp"
#include "instrument/measurement/record/XUnits.hpp"
#include "instrument/measurement/record/ZyrMeas.hpp"

#include <KvCore/Truncate.hpp>
#include <kvmath/constants.hpp>
#include <kvmath/filter.hpp>

#include <algorithm>
#include <cmath>

namespace wyx {
namespace {

// Indices are whole numbers in doubles until they are clipped: a position can be anything, NaN included.

SampleRange between(double first, double end)
{
    // The test is negated so that a NaN in either bound fails it and gives the empty range, as
    // does a start past the end.
    if (!(first >= 0 && first <= end))
        return {};
    return {kv::truncateTo<std::uint32_t>(first), kv::truncateTo<std::uint32_t>(end - first)};
}

// The view starts `displayPoints` before zero delay and runs to the limit: an index of 1000 and
// 300.7 points start it at 700. It starts at 0 when the index is negative or has fewer points than
// that before it.
SampleRange defaultView(std::int32_t zeroDelayIndex, double displayPoints, double limit)
{
    if (zeroDelayIndex < 0 || displayPoints > zeroDelayIndex)
        return between(0, limit);
    return between(zeroDelayIndex - std::trunc(displayPoints), limit);
}

// Takes whole numbers. Points before 0 are cut off without moving the end: a first of -10 and a
// count of 30 give {0, 20}. With a limit of 100, a first of 80 and a count of 30 give {80, 19}.
SampleRange clipped(double first, double count, double limit)
{
    const double end = first + count;
    if (first < 0)
        return between(0, std::min(end, limit));
    // A range that reaches the limit stops one point short of it.
    return between(first, end >= limit ? limit - 1 : end);
}

/// Finds the points of stretches of one width.
class StretchLocator {
public:
    // Does the work that does not depend on the start, so that one locator can serve many
    // stretches. With 2 passes, a group index of 1.5 and a step of 0.001 ns, a metre holds about
    // 10007 points.
    StretchLocator(const ZyrMeas& record, float width, std::uint8_t unit)
        : header_(record.header), loaded_(record.isLoaded()), width_(width), unit_(unit),
          pointsPerMetre_(header_.passes() * header_.groupIndex * 1e9F /
                          (header_.timeStep() * kvmath::speedOfLight)),
          limit_(std::min<double>(record.pointCount(), std::trunc(getMaxExtendedLength() * pointsPerMetre_))),
          count_(std::trunc(toDelayNs(width, unit, header_) / header_.timeStep()))
    {
    }

    [[nodiscard]] SampleRange from(float start) const
    {
        if (!loaded_)
            return {};
        // A start and width of exactly 0 ask for the default view, not for an empty stretch at 0.
        if (start == 0 && width_ == 0)
            return defaultView(header_.zeroDelayIndex, getInternalDisplayLength() * pointsPerMetre_, limit_);
        const float delayNs = toDelayNs(start, unit_, header_);
        // Truncation is towards zero, so a start half a step before the first point still counts
        // as point 0.
        return clipped(std::trunc((delayNs - header_.timeOrigin()) / header_.timeStep()), count_, limit_);
    }

private:
    // A reference, so a locator must not outlive its record.
    const MeasHeader& header_;
    bool loaded_;
    float width_;
    std::uint8_t unit_;
    // Must stay declared before `limit_`, whose initialiser reads it.
    float pointsPerMetre_;
    double limit_;
    float count_;
};

} // namespace

float ZyrMeas::getStopFrequency() const
{
    // Frequency falls by one step per value: 1000 values at 1 GHz from 196000 GHz stop at 195000.
    return header.startFrequencyGhz - static_cast<float>(valueCount()) * header.frequencyStep();
}

SampleRange ZyrMeas::getIndexRange(float start, float width, std::uint8_t unit) const
{
    return StretchLocator(*this, width, unit).from(start);
}

void ZyrMeas::forEachIndexRange(std::span<const float> centres, float width, std::uint8_t unit,
                                const std::function<void(std::size_t, SampleRange)>& visit) const
{
    // `visit` is called once for each centre, in order, with an empty range where nothing fits.
    const StretchLocator locator(*this, width, unit);
    for (std::size_t i = 0; i < centres.size(); ++i)
        visit(i, locator.from(centres[i] - width / 2));
}

void ZyrMeas::applyTimeFilter(std::span<float> data, float widthNs) const
{
    constexpr float highestCutoff = 0.5F;
    // A width of 0.05 ns at a step of 0.01 ns gives a cutoff of 0.2. Below two steps the cutoff
    // passes 0.5, and the data stay as they are.
    const float cutoff = header.timeStep() / widthNs;
    if (cutoff <= highestCutoff)
        kvmath::filterDataZYR(data.data(), static_cast<std::uint32_t>(data.size()), cutoff);
}

void ZyrMeas::normaliseWorkViews(std::size_t count) const
{
    constexpr float speedOfLightMmPerNs = 299.79245F;
    // The inverse root of one point's length in mm, there and back: 0.001 ns at an index of 1.5 is
    // 0.1 mm, so the factor is about 3.16.
    const float scale = std::sqrt(2 * header.groupIndex / (header.timeStep() * speedOfLightMmPerNs));
    scalePoints(workViews(count), scale);
}

} // namespace wyx
