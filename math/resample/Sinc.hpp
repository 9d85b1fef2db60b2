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

/// The value, or 0 whatever the value is, NaN included.
template <class Real>
[[gnu::always_inline]] inline Real zeroIf(bool condition, Real value)
{
    using Bits = std::conditional_t<std::is_same_v<Real, float>, std::uint32_t, std::uint64_t>;
    return std::bit_cast<Real>(std::bit_cast<Bits>(value) & (condition ? Bits{0} : ~Bits{0}));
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

/// sin x / x, within a few times a Value's epsilon of the true value. The C library's sine would take most of
/// a linearisation's time. The angle is reduced to within π/2 in the precision of x, which keeps the value
/// exact to a Value's precision however many turns x holds, and the series is summed in that of a Value.
template <class Value, class Real>
[[gnu::always_inline]] inline Value sinc(Real x)
{
    constexpr Real epsilon = std::numeric_limits<Real>::epsilon();
    // Adding and removing this leaves the nearest whole number.
    constexpr Real rounder = Real(1.5) / epsilon;
    constexpr auto series = sincSeries<Value>();

    // The function is even, and the tiny addend makes 0 an ordinary argument.
    const Real angle = std::abs(x) + epsilon * epsilon;
    const Real halfTurns = (angle * std::numbers::inv_pi_v<Real> + rounder) - rounder;
    const auto rest = static_cast<Value>(angle - halfTurns * std::numbers::pi_v<Real>);
    const auto odd = static_cast<Value>(std::abs(halfTurns - 2 * ((halfTurns / 2 + rounder) - rounder)));

    // Two terms to a step, and the division beside the series, halve the chain of dependent operations.
    const Value square = rest * rest;
    Value sum = series[0] * square + series[1];
    for (std::size_t k = 2; k < series.size(); k += 2)
        sum = sum * (square * square) + (series[k] * square + series[k + 1]);

    // Beyond this the angle has no fraction left, and the true value is below epsilon.
    return zeroIf(angle > 1 / epsilon, (1 - 2 * odd) * rest / static_cast<Value>(angle) * sum);
}

} // namespace kvmath
