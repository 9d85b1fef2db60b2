/*
 * Finds positions in arrays: extremes, the closest value, threshold crossings and the first peak.
 * Thresholds are a fraction of the largest sample, so each such search goes through the data once
 * for the maximum and again for the crossing. The exported functions rest on a few templates that
 * walk from the front or from the back. They read the data without changing it, and hand back
 * indices or positions worked out from indices.
 */
#include <kvmath/array.hpp>

#include <KvCore/Guard.hpp>

#include <algorithm>
#include <cmath>
#include <span>

namespace kvmath {
namespace {

// No sample can have this index, because a 32-bit count ends at least one below it.
constexpr uint32_t notFound = UINT32_MAX;

template <class Real>
struct Extremes {
    Real min;
    Real max;
    uint32_t minIndex = 0;
    uint32_t maxIndex = 0;
};

template <class Real>
Extremes<Real> extremesOf(std::span<const Real> data)
{
    // Both extremes start at the first sample, so the loop can begin at 1. Without data they are
    // noResult, with indices of 0.
    const Real first = data.empty() ? kv::noResult<Real> : data.front();
    Extremes<Real> found{first, first};
    for (uint32_t i = 1; i < data.size(); ++i) {
        // Strict comparisons keep the first of equal extremes. They are also false for NaN, so a
        // NaN after the first sample is passed over.
        if (data[i] < found.min) {
            found.min = data[i];
            found.minIndex = i;
        } else if (data[i] > found.max) {
            found.max = data[i];
            found.maxIndex = i;
        }
    }
    return found;
}

template <class Real>
int writeExtremes(std::span<const Real> data, uint32_t* minIndex, Real* min, uint32_t* maxIndex, Real* max)
{
    const Extremes<Real> found = extremesOf(data);
    *minIndex = found.minIndex;
    *min = found.min;
    *maxIndex = found.maxIndex;
    *max = found.max;
    return kv::status::ok;
}

template <class Real>
uint32_t closestTo(Real value, std::span<const Real> data)
{
    if (data.empty())
        return 0;
    // In double, so that rounding makes no ties between floats.
    const auto distanceOf = [&](double element) { return std::abs(element - value); };
    // The search starts from the last element, and only a strictly smaller distance replaces it.
    // For the value 2, {1, 5, 3} gives index 2, as the last element wins its tie, but {1, 3, 5}
    // gives index 0, the earlier of two equals.
    auto best = static_cast<uint32_t>(data.size() - 1);
    double bestDistance = distanceOf(data.back());
    for (uint32_t i = 0; i < data.size(); ++i) {
        if (const double distance = distanceOf(data[i]); distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

template <class Real, class Predicate>
uint32_t firstWhere(std::span<const Real> data, Predicate holds)
{
    const auto found = std::find_if(data.begin(), data.end(), holds);
    return found == data.end() ? notFound : static_cast<uint32_t>(found - data.begin());
}

template <class Predicate>
uint32_t lastWhere(std::span<const double> data, Predicate holds)
{
    const auto found = std::find_if(data.rbegin(), data.rend(), holds);
    // Turns a distance from the back into an index from the front: a match on the last sample
    // gives size - 1.
    return found == data.rend() ? notFound : static_cast<uint32_t>(data.rend() - found - 1);
}

// A forward walk ends on the last sample at the latest.
template <class Predicate>
uint32_t walkUntil(std::span<const double> data, Predicate holds)
{
    // The minimum turns notFound into the last index. Empty data have no last index: size - 1
    // becomes UINT32_MAX, which is notFound again.
    return std::min(firstWhere(data, holds), static_cast<uint32_t>(data.size() - 1));
}

auto reaches(double fraction, std::span<const double> data)
{
    // The maximum is found once, when the predicate is made. The predicate keeps only the
    // threshold, so it can be used for several walks.
    return [threshold = fraction * extremesOf(data).max](double sample) { return sample >= threshold; };
}

uint32_t thresholdCrossing(std::span<const double> data, double fraction, bool fromEnd, bool falling)
{
    const double threshold = fraction * extremesOf(data).max;
    // Written as a negation so that a NaN sample ends the walk, since both comparisons are false
    // for it. With {0, 5, 10, 4} and a fraction of 0.5, a rising walk from the front stops at
    // index 1, and one from the end at index 2.
    const auto endsWalk = [=](double sample) { return !(falling ? sample > threshold : sample < threshold); };
    return fromEnd ? lastWhere(data, endsWalk) : walkUntil(data, endsWalk);
}

} // namespace

uint8_t ArrayContainsNaN(const float* data, uint32_t count, uint32_t* index)
{
    const uint32_t first = firstWhere(std::span{data, count}, [](float value) { return std::isnan(value); });
    *index = first == notFound ? 0 : first;
    // The index is 0 both for a NaN in the first sample and for none at all; only the return value
    // tells these apart.
    return first != notFound;
}

uint32_t findClosest(const double* data, double value, uint32_t count)
{
    return closestTo(value, std::span{data, count});
}

uint32_t findClosest(const float* data, float value, uint32_t count)
{
    return closestTo(value, std::span{data, count});
}

int findThreshold(const double* data, double fraction, uint32_t count, uint32_t* index, uint8_t fromEnd,
                  uint8_t falling)
{
    *index = thresholdCrossing({data, count}, fraction, fromEnd == 1, falling == 1);
    return kv::status::ok;
}

// The peak index is the middle of the stretch above the threshold, rounded up, and not the largest
// sample. In {0, 2, 10, 8, 1, 0} with a fraction of 0.5, the stretch starts at index 2. The rest,
// {8, 1, 0}, has its own maximum and so a threshold of 4, which it drops below at its index 1.
// That makes the length 1, the end index 3 and the peak index 2 + (1 + 1) / 2 = 3.
int findFirstPeak(const double* data, uint32_t count, uint32_t* peakIndex, double fraction,
                  uint32_t* endIndex)
{
    const std::span samples{data, count};
    const uint32_t start = count == 0 ? 0 : walkUntil(samples, reaches(fraction, samples));
    uint32_t length = 0;
    if (start + 1 < count)
        length = thresholdCrossing(samples.subspan(start + 1), fraction, /*fromEnd=*/false, /*falling=*/true);
    *endIndex = start + length;
    *peakIndex = start + (length + 1) / 2;
    return kv::status::ok;
}

} // namespace kvmath

extern "C" int findMinMax(const double* data, uint32_t count, uint32_t* minIndex, double* min,
                          uint32_t* maxIndex, double* max)
{
    return kvmath::writeExtremes({data, count}, minIndex, min, maxIndex, max);
}

extern "C" int findMinMax_32(const float* data, uint32_t count, uint32_t* minIndex, float* min,
                             uint32_t* maxIndex, float* max)
{
    return kvmath::writeExtremes({data, count}, minIndex, min, maxIndex, max);
}

extern "C" uint32_t SortArray(const double* data, double value, uint32_t count)
{
    constexpr double tolerance = 0.003;
    return kvmath::firstWhere(std::span{data, count}, [=](double element) {
        // The equality test lets an infinity match itself, as the difference of two equal
        // infinities is NaN.
        return element == value || std::abs(element - value) <= tolerance;
    });
}

extern "C" int OTDRThreshold(const double* data, double fraction, double offset, double scale, double margin,
                             double position, uint32_t count, double* startLessMargin, double* inner,
                             double* start, double* end)
{
    const std::span samples{data, count};
    const auto reachesThreshold = kvmath::reaches(fraction, samples);
    // Indices become positions as offset + index * scale. With offset 100, scale 0.5 and crossings
    // at 4 and 8, start is 102 and end 104; a position of 0.5 then puts inner at 103.
    const double first = offset + kvmath::walkUntil(samples, reachesThreshold) * scale;
    const double last = offset + kvmath::lastWhere(samples, reachesThreshold) * scale;
    *startLessMargin = first - margin;
    *inner = first + (last - first) * position;
    *start = first;
    *end = last;
    return kv::status::ok;
}
