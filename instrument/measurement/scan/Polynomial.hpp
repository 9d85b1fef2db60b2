#pragma once

#include <array>
#include <cstddef>

namespace wyx {

/// The constant comes first. The sum is taken in double, since fitted coefficients are large and cancel.
template <std::size_t Terms>
constexpr double evaluatePolynomial(const std::array<float, Terms>& coefficients, double x)
{
    double sum = coefficients.back();
    for (std::size_t i = Terms - 1; i > 0; --i)
        sum = sum * x + coefficients[i - 1];
    return sum;
}

} // namespace wyx
