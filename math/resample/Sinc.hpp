// Arithmetic without a branch or a call, so that a loop over it is vectorised.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <type_traits>

namespace kvmath {

/// The unsigned integer as wide as a Real.
template <class Real>
using Bits = std::conditional_t<std::is_same_v<Real, float>, std::uint32_t, std::uint64_t>;

/// The value, or 0 whatever the value is, NaN included.
template <class Real>
[[gnu::always_inline]] inline Real zeroIf(bool condition, Real value)
{
    return std::bit_cast<Real>(std::bit_cast<Bits<Real>>(value) &
                               (condition ? Bits<Real>{0} : ~Bits<Real>{0}));
}

/// The value with its sign turned or not: exactly the product by -1 or 1.
template <class Real>
[[gnu::always_inline]] inline Real negatedIf(bool condition, Real value)
{
    constexpr Bits<Real> sign = Bits<Real>{1} << (8 * sizeof(Real) - 1);
    return std::bit_cast<Real>(std::bit_cast<Bits<Real>>(value) ^ (condition ? sign : Bits<Real>{0}));
}

/// The series of sin r / r in r², highest term first: enough for a Real where |r| <= π/2.
/// A function, because GCC would export a variable template in a way that forbids unloading the library.
template <class Real>
constexpr auto sincSeries()
{
    std::array<Real, std::is_same_v<Real, float> ? 6 : 10> terms{};
    double term = 1;
    for (std::size_t k = 1; k <= terms.size(); ++k) {
        terms[terms.size() - k] = static_cast<Real>(term);
        term /= -static_cast<double>(2 * k * (2 * k + 1));
    }
    return terms;
}

/// The sum of terms[k] v^k over k in [first, first + count), with powers[j] = v^(2^j). The halves of each
/// sum are found side by side (Estrin's scheme), so that the chain of dependent operations grows only with
/// the logarithm of the count.
template <std::size_t first, std::size_t count, class Value, std::size_t size, std::size_t levels>
[[gnu::always_inline]] inline Value powerSum(const std::array<Value, size>& terms,
                                             const std::array<Value, levels>& powers)
{
    if constexpr (count == 1) {
        return terms[first];
    } else {
        constexpr std::size_t half = std::bit_floor(count - 1);
        constexpr std::size_t level = std::countr_zero(half);
        return powerSum<first, half>(terms, powers) +
               powerSum<first + half, count - half>(terms, powers) * powers[level];
    }
}

/// The series in u, highest term first, at u = square.
template <class Value, std::size_t size>
[[gnu::always_inline]] inline Value evenSeries(const std::array<Value, size>& series, Value square)
{
    static_assert(size % 2 == 0);
    constexpr std::size_t pairs = size / 2;
    constexpr std::size_t levels = std::bit_width(pairs - 1);

    // Pairs of terms in u make a series in u², lowest term first.
    std::array<Value, pairs> terms;
    for (std::size_t k = 0; k < pairs; ++k)
        terms[k] = series[size - 2 - 2 * k] * square + series[size - 1 - 2 * k];
    std::array<Value, levels> powers;
    powers[0] = square * square;
    for (std::size_t j = 1; j < levels; ++j)
        powers[j] = powers[j - 1] * powers[j - 1];
    return powerSum<0, pairs>(terms, powers);
}

/// sin x / x for x = scale × units, within a few times a Value's epsilon of the true value. The C library's
/// sine would take most of a linearisation's time. The angle is reduced to within π/2 in the precision of x,
/// which keeps the value exact to a Value's precision however many turns x holds, and the series is summed in
/// that of a Value. The scale is given apart so that the count of half turns needn't wait for the angle.
template <class Value, class Real>
[[gnu::always_inline]] inline Value sinc(Real units, Real scale)
{
    constexpr Real epsilon = std::numeric_limits<Real>::epsilon();
    // Adding and removing this leaves the nearest whole number.
    constexpr Real rounder = Real(1.5) / epsilon;
    constexpr auto series = sincSeries<Value>();

    // The function is even, and the tiny addend makes 0 an ordinary argument.
    const Real size = std::abs(units);
    const Real angle = size * scale + epsilon * epsilon;
    // The rounded sum's unit in the last place is 1, so that its lowest bit tells an odd number of half
    // turns, which turn the sine's sign.
    const Real halfTurnsPerUnit = scale * std::numbers::inv_pi_v<Real>;
    const Real rounded = size * halfTurnsPerUnit + rounder;
    const Real halfTurns = rounded - rounder;
    const bool odd = (std::bit_cast<Bits<Real>>(rounded) & 1) != 0;
    const auto rest = static_cast<Value>(angle - halfTurns * std::numbers::pi_v<Real>);

    // The division beside the series keeps it off the chain of dependent operations.
    const Value sum = evenSeries(series, rest * rest);

    // Beyond this the angle has no fraction left, and the true value is below epsilon.
    return zeroIf(angle > 1 / epsilon, negatedIf(odd, rest) / static_cast<Value>(angle) * sum);
}

} // namespace kvmath
