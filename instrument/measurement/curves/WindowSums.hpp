#pragma once

#include "instrument/measurement/record/Traces.hpp"

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

namespace wyx {

/// The summed power of windows that move up a trace, at a cost that doesn't grow with their length. The
/// source gives the power at each sample, as traces do, or a set of values that add like powers.
///
/// A running sum that subtracts what leaves the window would keep the rounding error of a strong reflection,
/// or a NaN, for the rest of the trace. Here each sum is a tail, added up backward from a split point, plus a
/// head that grows forward from it.
template <class Source>
class WindowSums {
    using Sample = std::remove_cvref_t<decltype(std::declval<const Source&>().power(0))>;

public:
    /// Powers add up in double precision, whatever the source gives.
    using Value = std::conditional_t<std::is_arithmetic_v<Sample>, double, Sample>;

    explicit WindowSums(Source source) : source_(std::move(source)) {}

    /// The window must lie within the trace. One that moves backward is summed anew.
    Value powerOf(SampleRange window)
    {
        if (window.count == 0)
            return Value{};
        const std::size_t end = std::size_t{window.first} + window.count;
        if (window.first < tailsFirst_ || window.first >= tailsFirst_ + tails_.size() || end < headEnd_)
            splitAtEndOf(window);
        for (; headEnd_ < end; ++headEnd_)
            head_ += source_.power(headEnd_);
        return tails_[window.first - tailsFirst_] + head_;
    }

private:
    void splitAtEndOf(SampleRange window)
    {
        tailsFirst_ = window.first;
        tails_.resize(window.count);
        Value sum{};
        for (std::size_t i = tails_.size(); i-- > 0;)
            tails_[i] = sum += source_.power(tailsFirst_ + i);
        headEnd_ = tailsFirst_ + tails_.size();
        head_ = Value{};
    }

    Source source_;
    std::size_t tailsFirst_ = 0;
    std::vector<Value> tails_;
    std::size_t headEnd_ = 0;
    Value head_{};
};

} // namespace wyx
