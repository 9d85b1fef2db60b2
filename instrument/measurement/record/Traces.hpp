// Views of complex samples. They own nothing, so keep none beyond the call that asked for it.
#pragma once

#include <kvmath/transform.h>

#include <array>
#include <concepts>
#include <cstdint>
#include <span>

namespace wyx {

/// A stretch of complex points.
struct SampleRange {
    std::uint32_t first = 0;
    std::uint32_t count = 0;

    [[nodiscard]] bool liesWithin(std::size_t points) const { return std::uint64_t{first} + count <= points; }

    bool operator==(const SampleRange&) const = default;
};

/// One polarisation.
template <class Value>
struct BasicTrace {
    std::span<Value> real;
    std::span<Value> imag;

    /// Of an array that holds the real parts and then the imaginary parts.
    static BasicTrace halvesOf(std::span<Value> values)
    {
        const std::size_t points = values.size() / 2;
        return {values.first(points), values.subspan(points, points)};
    }

    [[nodiscard]] std::size_t size() const { return real.size(); }
    [[nodiscard]] float power(std::size_t i) const { return real[i] * real[i] + imag[i] * imag[i]; }

    /// The range must lie within the trace.
    [[nodiscard]] BasicTrace slice(SampleRange range) const
    {
        return {real.subspan(range.first, range.count), imag.subspan(range.first, range.count)};
    }

    template <std::same_as<const Value> Constant>
    operator BasicTrace<Constant>() const
    {
        return {real, imag};
    }
};

/// Both polarisations, of equal size.
template <class Value>
struct BasicTraces {
    BasicTrace<Value> s;
    BasicTrace<Value> p;

    [[nodiscard]] std::size_t size() const { return s.size(); }
    [[nodiscard]] float power(std::size_t i) const { return s.power(i) + p.power(i); }
    [[nodiscard]] BasicTraces slice(SampleRange range) const { return {s.slice(range), p.slice(range)}; }

    /// For what treats all four alike.
    [[nodiscard]] std::array<std::span<Value>, 4> arrays() const { return {s.real, s.imag, p.real, p.imag}; }

    template <std::same_as<const Value> Constant>
    operator BasicTraces<Constant>() const
    {
        return {s, p};
    }
};

using Trace = BasicTrace<float>;
using ConstTrace = BasicTrace<const float>;
using Traces = BasicTraces<float>;
using ConstTraces = BasicTraces<const float>;

/// To the start of a destination that has room for them.
void copyPoints(const ConstTrace& from, const Trace& to);
void copyPoints(const ConstTraces& from, const Traces& to);

void scalePoints(const Traces& traces, float factor);

/// Transforms in place, as KV_FFT_FORWARD (to the time domain) or KV_FFT_INVERSE. Throws when that fails.
void transform(const Trace& signal, std::int8_t type);

} // namespace wyx
