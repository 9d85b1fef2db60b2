#pragma once

#include <array>
#include <cmath>
#include <numbers>

namespace kvmath {

/// sin x / x, within 1e-15 of the true value. It has no branch and no call, so a loop over it is vectorised;
/// the C library's sine would take most of a linearisation's time.
inline double sinc(double x)
{
    // Adding and removing this leaves the nearest whole number.
    constexpr double rounder = 0x1.8p52;
    // The series of sin r / r in r², highest term first: enough for |r| <= π/2.
    constexpr auto series = [] {
        std::array<double, 10> terms{};
        double term = 1;
        for (std::size_t k = 1; k <= terms.size(); ++k) {
            terms[terms.size() - k] = term;
            term /= -static_cast<double>(2 * k * (2 * k + 1));
        }
        return terms;
    }();

    // The function is even, and the tiny addend makes 0 an ordinary argument.
    const double angle = std::abs(x) + 1e-100;
    const double halfTurns = (angle * std::numbers::inv_pi + rounder) - rounder;
    const double rest = angle - halfTurns * std::numbers::pi;
    const double odd = std::abs(halfTurns - 2 * ((halfTurns / 2 + rounder) - rounder));

    // Two terms to a step, and the division beside the series, halve the chain of dependent operations.
    const double square = rest * rest;
    double sum = series[0] * square + series[1];
    for (std::size_t k = 2; k < series.size(); k += 2)
        sum = sum * (square * square) + (series[k] * square + series[k + 1]);
    return (1 - 2 * odd) * rest / angle * sum;
}

} // namespace kvmath
