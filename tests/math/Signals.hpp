// Signals for the tests of KvMath, and a transform that is nothing but its definition.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace test {

using Complex = std::complex<double>;
using Values = std::vector<Complex>;

/// exp(2πi turns)
inline Complex phasor(double turns)
{
    return std::polar(1.0, 2 * std::numbers::pi * turns);
}

template <class Function>
Values sampled(std::size_t count, Function valueAt)
{
    Values values(count);
    for (std::size_t i = 0; i < count; ++i)
        values[i] = valueAt(static_cast<double>(i));
    return values;
}

/// Random values whose parts lie within ±1 and are exact in single precision.
inline Values noise(std::size_t count, unsigned seed = 1)
{
    std::mt19937 generator(seed);
    const auto next = [&] { return static_cast<double>(generator() >> 16) / 32768 - 1; };
    return sampled(count, [&](double) { return Complex{next(), next()}; });
}

inline Values directDft(const Values& signal, int type)
{
    const std::size_t n = signal.size();
    const Values turns = sampled(n, [&](double i) { return phasor(type * i / static_cast<double>(n)); });
    Values spectrum(n);
    for (std::size_t k = 0; k < n; ++k) {
        for (std::size_t j = 0; j < n; ++j)
            spectrum[k] += signal[j] * turns[j * k % n];
        if (type < 0)
            spectrum[k] /= static_cast<double>(n);
    }
    return spectrum;
}

/// Complex values as the library takes them.
template <class Real>
struct Split {
    explicit Split(const Values& values) : count(static_cast<std::uint32_t>(values.size()))
    {
        for (const Complex value : values) {
            re.push_back(static_cast<Real>(value.real()));
            im.push_back(static_cast<Real>(value.imag()));
        }
    }

    /// The largest distance from the expected values, over as many as those are. NaN is infinitely far.
    [[nodiscard]] double distanceTo(const Values& expected) const
    {
        double largest = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const double distance = std::abs(Complex(re.at(i), im.at(i)) - expected[i]);
            largest = std::max(largest, std::isnan(distance) ? HUGE_VAL : distance);
        }
        return largest;
    }

    std::uint32_t count;
    std::vector<Real> re;
    std::vector<Real> im;
};

} // namespace test
