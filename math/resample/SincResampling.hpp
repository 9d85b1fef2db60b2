// The sinc linearisation as a template. wyx32 compiles it too, for its long-range scans: their positions need
// double precision and their channels don't.
#pragma once

#include "math/resample/Sinc.hpp"

#include <kvmath/constants.hpp>

#include <algorithm>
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

/// One over the spacing after each of a run of samples, which serves every grid point that the run reaches:
/// a division for each sample rather than for each tap. A spacing that is too small gets 0.
template <class Position>
class Reciprocals {
public:
    static constexpr std::size_t capacity = 1024;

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
                values_[k] = zeroIf(std::abs(spacing) < leastSpacing_, 1 / spacing);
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

/// The sum over the taps [first, end). Each measures its distance in the spacing that follows it, in the
/// precision of the positions, and its weight is rounded to that of the values.
template <class Position, class Value>
[[gnu::always_inline]] inline ChannelPair<Value> sincSum(const Samples<Position, Value>& samples,
                                                         Reciprocals<Position>& reciprocals, Position target,
                                                         std::size_t first, std::size_t end)
{
    // The weights are computed ahead of their sum, so many at a time and in whole vectors.
    constexpr std::size_t tapsPerBatch = 32;
    constexpr std::size_t tapsPerVector = 32 / sizeof(Value);

    ChannelPair<Value> sum;
    for (; first < end; first += tapsPerBatch) {
        const std::size_t taps = std::min(tapsPerBatch, end - first);
        const std::size_t padded = std::min((taps + tapsPerVector - 1) / tapsPerVector * tapsPerVector,
                                            samples.positions.size() - 1 - first);
        const Position* position = &samples.positions[first];
        const Position* perSpacing = reciprocals.of(first, first + padded);
        std::array<Value, tapsPerBatch> weights;
        for (std::size_t k = 0; k < padded; ++k) {
            const auto weight = sinc<Value>((target - position[k]) * perSpacing[k], Position{pi});
            weights[k] = zeroIf(perSpacing[k] == 0, weight);
        }
        for (std::size_t k = 0; k < taps; ++k) {
            sum.s += samples.s[first + k] * weights[k];
            sum.p += samples.p[first + k] * weights[k];
        }
    }
    return sum;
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
    for (std::size_t j = 0; j < count; ++j) {
        target = static_cast<Position>(double{step} * static_cast<double>(j));
        below = samples.below(target, below, count - 1);
        const std::size_t firstTap = below - std::min(below, kernel.taps / 2);
        const std::size_t endTap = std::min(below + kernel.taps - kernel.taps / 2, count - 1);
        const auto hits = [&](std::size_t i) {
            return i < count && std::abs(target - samples.positions[i]) <= step * hitTolerance;
        };

        ChannelPair<Value> value;
        if (hits(below))
            value = {samples.s[below], samples.p[below]};
        else if (below + 1 >= endTap && hits(below + 1)) // No tap reaches this sample, such as the last.
            value = {samples.s[below + 1], samples.p[below + 1]};
        else
            value = sincSum(samples, reciprocals, target, firstTap, endTap);
        work[j] = value.s;
        work[count + j] = value.p;
    }
    samples.replaceBy(work, count);
    return target;
}

} // namespace kvmath
