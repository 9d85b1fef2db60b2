#pragma once

#include <concepts>
#include <cstddef>

namespace wyx {

/// The constant comes first. The sum has the precision of x: give a double for fitted coefficients, which are
/// large and cancel.
template <class Coefficients, std::floating_point Real>
constexpr Real evaluatePolynomial(const Coefficients& coefficients, Real x)
{
    Real sum = coefficients.back();
    for (std::size_t i = coefficients.size() - 1; i > 0; --i)
        sum = sum * x + coefficients[i - 1];
    return sum;
}

} // namespace wyx
