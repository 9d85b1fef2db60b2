// Signals are computed in blocks that fit the cache, by loops that the compiler can vectorise.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <limits>

namespace sim {

inline constexpr std::size_t blockSamples = 512;

template <class T>
using Block = std::array<T, blockSamples>;

/// Adding a number so large that it has no fraction makes the addition round. Good for magnitudes below 2^22
/// in float and 2^51 in double.
template <std::floating_point Real>
constexpr Real nearestWhole(Real value)
{
    constexpr Real large = Real{1.5} / std::numeric_limits<Real>::epsilon();
    return (value + large) - large;
}

struct Phasors {
    Block<float> cosine;
    Block<float> sine;
};

/// Of phases in turns, to about 1e-6.
Phasors phasorsOf(const Block<double>& turns);

} // namespace sim
