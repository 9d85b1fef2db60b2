// The sinc linearisation as a template. wyx32 compiles it too, for its long-range scans: their positions need
// double precision and their channels don't.
#pragma once

#include "math/resample/Sinc.hpp"

#include <kvmath/constants.hpp>

#include <algorithm>
#include <cstring>
#include <limits>
#include <numbers>
#include <span>

namespace kvmath {

/// Two channels and the increasing positions at which they were sampled.
template <class Position, class Value = Position>
struct Samples {
    std::span<const Position> positions;
    Value* s;
    Value* p;

    /// Moves the index, never back and at most to `last`, to the last position below the target.
    [[nodiscard]] std::size_t below(Position target, std::size_t index, std::size_t last) const
    {
        while (index < last && positions[index + 1] < target)
            ++index;
        return index;
    }

    /// Takes the first count results of each channel over from the work array.
    template <class Work>
    void replaceBy(const Work* work, std::size_t count) const
    {
        std::copy_n(work, count, s);
        std::copy_n(work + positions.size(), count, p);
    }
};

struct SincKernel {
    std::size_t taps;
    /// A tap that is nearer than this to the next one counts for nothing.
    double leastSpacing = 0;
};

template <class Value>
struct ChannelPair {
    Value s = 0;
    Value p = 0;
};

/// The half turns of the sine for each unit of distance from each of a run of samples, which serves every
/// grid point that the run reaches: a division for each sample rather than for each tap. A spacing that is
/// too small gets NaN, which gives its tap no weight.
template <class Position>
class Reciprocals {
public:
    static constexpr std::size_t capacity = 1024;
    /// The sine's argument is the distance in spacings times π in single precision: in half turns of the true
    /// π, this many for each spacing.
    static constexpr Position halfTurnsPerSpacing = Position{pi} / std::numbers::pi_v<Position>;

    Reciprocals(std::span<const Position> positions, Position leastSpacing)
        : positions_(positions), leastSpacing_(leastSpacing)
    {
    }

    /// Those of the samples [first, end), which are at most the capacity and each have a next one.
    [[gnu::always_inline]] const Position* of(std::size_t first, std::size_t end)
    {
        if (first < first_ || end > end_) [[unlikely]] {
            first_ = first;
            end_ = std::min(first + capacity, positions_.size() - 1);
            const Position* position = &positions_[first];
            for (std::size_t k = 0; k < end_ - first_; ++k) {
                const Position spacing = position[k + 1] - position[k];
                values_[k] = std::abs(spacing) < leastSpacing_ ? std::numeric_limits<Position>::quiet_NaN()
                                                               : halfTurnsPerSpacing / spacing;
            }
        }
        return &values_[first - first_];
    }

private:
    std::span<const Position> positions_;
    Position leastSpacing_;
    std::size_t first_ = 0;
    std::size_t end_ = 0;
    std::array<Position, capacity> values_;
};

/// The number of taps whose weights are computed ahead of their sum, in whole vectors.
inline constexpr std::size_t tapsPerBatch = 32;

/// Each tap's samples times its weight.
template <class Value>
struct TapProducts {
    std::array<Value, tapsPerBatch> s;
    std::array<Value, tapsPerBatch> p;
};

/// The products of the taps [first, end), at most a batch of them. Each tap measures its distance in the
/// spacing that follows it, in the precision of the positions, and its weight is rounded to that of the
/// values.
template <class Position, class Value>
[[gnu::always_inline]] inline void weighTaps(const Samples<Position, Value>& samples,
                                             Reciprocals<Position>& reciprocals, Position target,
                                             std::size_t first, std::size_t end, TapProducts<Value>& products)
{
    constexpr std::size_t tapsPerVector = 32 / sizeof(Value);
    const std::size_t padded = std::min((end - first + tapsPerVector - 1) / tapsPerVector * tapsPerVector,
                                        samples.positions.size() - 1 - first);
    const Position* position = &samples.positions[first];
    const Position* halfTurns = reciprocals.of(first, first + padded);
    for (std::size_t k = 0; k < padded; ++k) {
        const auto weight = sinc<Value>(target - position[k], halfTurns[k]);
        products.s[k] = samples.s[first + k] * weight;
        products.p[k] = samples.p[first + k] * weight;
    }
}

/// The grid points that are found side by side, so that the sums of their taps, each in its own order,
/// overlap.
inline constexpr std::size_t pointsPerGroup = 4;

/// A grid point, the taps that it has yet to sum and its sum so far.
template <class Position, class Value>
struct GridPoint {
    Position target;
    std::size_t firstTap;
    std::size_t endTap;
    ChannelPair<Value> value;
};

/// Adds the next batch of each point's taps to its sum.
template <class Position, class Value>
[[gnu::always_inline]] inline void addBatch(const Samples<Position, Value>& samples,
                                            Reciprocals<Position>& reciprocals,
                                            std::array<GridPoint<Position, Value>, pointsPerGroup>& points)
{
    std::array<TapProducts<Value>, pointsPerGroup> products;
    std::array<std::size_t, pointsPerGroup> taps;
    for (std::size_t g = 0; g < pointsPerGroup; ++g) {
        GridPoint<Position, Value>& point = points[g];
        const std::size_t end = std::min(point.firstTap + tapsPerBatch, point.endTap);
        taps[g] = end - point.firstTap;
        if (taps[g] != 0)
            weighTaps(samples, reciprocals, point.target, point.firstTap, end, products[g]);
        point.firstTap = end;
    }
    const std::size_t common = *std::min_element(taps.begin(), taps.end());
    for (std::size_t k = 0; k < common; ++k)
        for (std::size_t g = 0; g < pointsPerGroup; ++g) {
            points[g].value.s += products[g].s[k];
            points[g].value.p += products[g].p[k];
        }
    for (std::size_t g = 0; g < pointsPerGroup; ++g)
        for (std::size_t k = common; k < taps[g]; ++k) {
            points[g].value.s += products[g].s[k];
            points[g].value.p += products[g].p[k];
        }
}

/// Whether each point's taps are the run of the point before, one sample on, and all of them there are.
template <class Position, class Value>
[[gnu::always_inline]] inline bool
shiftedRuns(const std::array<GridPoint<Position, Value>, pointsPerGroup>& points, std::size_t taps)
{
    bool shifted = taps != 0 && taps + pointsPerGroup <= Reciprocals<Position>::capacity;
    for (std::size_t g = 0; g < pointsPerGroup; ++g)
        shifted &=
            points[g].firstTap == points[0].firstTap + g && points[g].endTap - points[g].firstTap == taps;
    return shifted;
}

/// A vector of one number for each point of a group.
template <class Real>
struct LanesOf {
    typedef Real type [[gnu::vector_size(pointsPerGroup * sizeof(Real))]];
};
template <class Real>
using Lanes = typename LanesOf<Real>::type;

/// The lanes from memory that need not be aligned.
template <class Real>
[[gnu::always_inline]] inline Lanes<Real> lanesAt(const Real* values)
{
    Lanes<Real> lanes;
    std::memcpy(&lanes, values, sizeof lanes);
    return lanes;
}

/// Sums the taps of points whose runs are shifted by one sample each. A tap of every point is weighed side by
/// side, in a vector across the points, and each point's sum keeps its own order.
template <class Position, class Value>
[[gnu::always_inline]] inline void
sumShiftedRuns(const Samples<Position, Value>& samples, Reciprocals<Position>& reciprocals,
               std::array<GridPoint<Position, Value>, pointsPerGroup>& points, std::size_t taps)
{
    const std::size_t first = points[0].firstTap;
    const Position* position = &samples.positions[first];
    const Position* halfTurns = reciprocals.of(first, first + taps + pointsPerGroup - 1);
    const Value* s = &samples.s[first];
    const Value* p = &samples.p[first];
    Lanes<Position> target;
    for (std::size_t g = 0; g < pointsPerGroup; ++g)
        target[g] = points[g].target;
    Lanes<Value> sumS{};
    Lanes<Value> sumP{};
    for (std::size_t k = 0; k < taps; ++k) {
        const auto weight = sinc<Lanes<Value>>(target - lanesAt(position + k), lanesAt(halfTurns + k));
        sumS += lanesAt(s + k) * weight;
        sumP += lanesAt(p + k) * weight;
    }
    for (std::size_t g = 0; g < pointsPerGroup; ++g)
        points[g].value = {sumS[g], sumP[g]};
}

/// Replaces both channels by their values at 0, step, 2 step and so on, and returns the last of these
/// positions. `work` holds two values for each sample.
///
/// It is inlined into plain functions, which, unlike a template, can be compiled for two widths of vector.
template <class Position, class Value>
[[gnu::always_inline]] inline Position linearizeBySinc(const Samples<Position, Value>& samples, Value* work,
                                                       Position step, const SincKernel& kernel)
{
    // A grid point within this many steps of a sample takes its value.
    constexpr double hitTolerance = 0.001;

    const std::size_t count = samples.positions.size();
    Reciprocals<Position> reciprocals(samples.positions, static_cast<Position>(kernel.leastSpacing));
    Position target = 0;
    std::size_t below = 0;
    for (std::size_t j = 0; j < count; j += pointsPerGroup) {
        std::array<GridPoint<Position, Value>, pointsPerGroup> points;
        std::size_t widest = 0;
        for (std::size_t g = 0; g < pointsPerGroup; ++g) {
            GridPoint<Position, Value>& point = points[g];
            if (j + g >= count) {
                point = {target, 0, 0, {}};
                continue;
            }
            target = static_cast<Position>(double{step} * static_cast<double>(j + g));
            below = samples.below(target, below, count - 1);
            const std::size_t firstTap = below - std::min(below, kernel.taps / 2);
            const std::size_t endTap = std::min(below + kernel.taps - kernel.taps / 2, count - 1);
            const auto hits = [&](std::size_t i) {
                return i < count && std::abs(target - samples.positions[i]) <= step * hitTolerance;
            };
            if (hits(below))
                point = {target, 0, 0, {samples.s[below], samples.p[below]}};
            else if (below + 1 >= endTap && hits(below + 1)) // No tap reaches this sample, such as the last.
                point = {target, 0, 0, {samples.s[below + 1], samples.p[below + 1]}};
            else
                point = {target, firstTap, endTap, {}};
            widest = std::max(widest, point.endTap - point.firstTap);
        }
        if (shiftedRuns(points, kernel.taps))
            sumShiftedRuns(samples, reciprocals, points, kernel.taps);
        else
            for (std::size_t offset = 0; offset < widest; offset += tapsPerBatch)
                addBatch(samples, reciprocals, points);
        for (std::size_t g = 0; g < pointsPerGroup && j + g < count; ++g) {
            work[j + g] = points[g].value.s;
            work[count + j + g] = points[g].value.p;
        }
    }
    samples.replaceBy(work, count);
    return target;
}

} // namespace kvmath
