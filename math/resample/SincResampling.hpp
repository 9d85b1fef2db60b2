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

/// The sum over the taps [first, end). Each measures its distance in the spacing that follows it.
template <class Position, class Value>
[[gnu::always_inline]] inline ChannelPair<Value> sincSum(const Samples<Position, Value>& samples,
                                                         Position target, std::size_t first, std::size_t end,
                                                         Value leastSpacing)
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
        std::array<Value, tapsPerBatch> weights;
        for (std::size_t k = 0; k < padded; ++k) {
            const auto spacing = static_cast<Value>(position[k + 1] - position[k]);
            const Value weight = sinc(pi * static_cast<Value>(target - position[k]) / spacing);
            weights[k] = zeroIf(std::abs(spacing) < leastSpacing, weight);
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
            value = sincSum(samples, target, firstTap, endTap, static_cast<Value>(kernel.leastSpacing));
        work[j] = value.s;
        work[count + j] = value.p;
    }
    samples.replaceBy(work, count);
    return target;
}

} // namespace kvmath
