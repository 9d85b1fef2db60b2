// The cross-correlation of two real signals, and the place of its peak.
#pragma once

#include "math/transform/Transformer.hpp"

#include <cmath>
#include <numeric>

namespace kvmath {

/// The spectrum of a signal padded with zeros to the length, in the buffer of the result.
template <class Real>
Transformer realSpectrum(std::span<const Real> signal, std::size_t length)
{
    Transformer transformer(shapeOf<Real>(Domain::fromReal, length));
    const std::span<Real> buffer = transformer.buffer<Real>();
    std::fill(std::ranges::copy(signal, buffer.begin()).out, buffer.end(), Real{0});
    transformer.run();
    return transformer;
}

/// The size of the circular correlation of a signal with a reference, given by its realSpectrum. The lags, as
/// many as `out` holds, run from minus half of that, so the signal's delay moves the peak up from the middle.
template <class Real>
void correlate(std::span<const Real> referenceSpectrum, std::span<const Real> signal, std::span<Real> out)
{
    const std::size_t length = out.size();
    const Transformer forward = realSpectrum(signal, length);
    const std::span<const Real> spectrum = forward.buffer<Real>();

    Transformer inverse(shapeOf<Real>(Domain::toReal, length));
    const std::span<Real> product = inverse.buffer<Real>();
    const Real scale = 1 / static_cast<Real>(length);
    for (std::size_t re = 0; re < product.size(); re += 2) {
        const std::size_t im = re + 1;
        const Real referenceRe = referenceSpectrum[re] * scale;
        const Real referenceIm = referenceSpectrum[im] * scale;
        product[re] = referenceRe * spectrum[re] + referenceIm * spectrum[im];
        product[im] = referenceRe * spectrum[im] - referenceIm * spectrum[re];
    }
    inverse.run();

    const auto size = [](Real value) { return std::abs(value); };
    std::ranges::transform(product.first(length - length / 2), out.begin() + length / 2, size);
    std::ranges::transform(product.subspan(length - length / 2, length / 2), out.begin(), size);
}

struct Peak {
    double height;
    double area; ///< The sum over the centroid's window.
    double lag;  ///< Of the centroid.
};

/// The first maximum of a correlation, refined by the centroid of `width` values around it, taken circularly.
template <class Real>
Peak findPeak(std::span<const Real> correlation, int64_t width)
{
    const int64_t length = std::ssize(correlation);
    // Two simple passes are several times faster than std::max_element.
    const Real height = std::reduce(correlation.begin(), correlation.end(), correlation[0],
                                    [](Real a, Real b) { return std::max(a, b); });
    const int64_t top = std::ranges::find(correlation, height) - correlation.begin();
    double area = 0;
    double moment = 0;
    for (int64_t index = top - width / 2; index < top - width / 2 + width; ++index) {
        const double value = correlation[(index % length + length) % length];
        area += value;
        moment += static_cast<double>(index - length / 2) * value;
    }
    return {height, area, moment / area};
}

} // namespace kvmath
