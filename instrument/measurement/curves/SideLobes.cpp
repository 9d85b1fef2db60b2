#include "instrument/measurement/curves/SideLobes.hpp"

#include "instrument/measurement/record/FrequencyWindow.hpp"

#include <algorithm>
#include <cmath>

namespace wyx {
namespace {

/// Halvings of the half sample within which the centre lies: to far below the rounding of the powers.
constexpr int offsetHalvings = 40;
constexpr double halfSample = 0.5;

double square(double value)
{
    return value * value;
}

} // namespace

SideLobes::SideLobes(ConstTraces traces, bool windowed)
    : traces_(traces),
      cosineDepth_(windowed ? frequencyWindowDepth / (frequencyWindowPedestal + frequencyWindowDepth) : 0)
{
}

void SideLobes::add(std::size_t peak)
{
    const double top = traces_.power(peak);
    if (!(top > 0 && std::isfinite(top)))
        return;
    const double before = peak > 0 ? traces_.power(peak - 1) : 0;
    const double after = peak + 1 < traces_.size() ? traces_.power(peak + 1) : 0;
    const double offset = offsetFor(std::sqrt(std::max(before, after) / top));
    const double centre = static_cast<double>(peak) + (after > before ? offset : -offset);
    reflections_.push_back({peak, centre, top / square(envelope(offset))});
}

double SideLobes::power(std::size_t sample) const
{
    double sum = 0;
    for (const Reflection& reflection : reflections_)
        if (sample + 1 < reflection.peak || sample > reflection.peak + 1)
            sum += reflection.scale * square(envelope(static_cast<double>(sample) - reflection.centre));
    return sum;
}

double SideLobes::beat(std::size_t sample) const
{
    double sum = 0;
    for (const Reflection& reflection : reflections_)
        if (sample + 1 < reflection.peak || sample > reflection.peak + 1) {
            // The envelope is odd, so the beat changes its sign at the reflection, as the phase does.
            const auto at = static_cast<double>(sample);
            sum += 2 * reflection.scale * envelope(at - reflection.centre) * envelope(at + reflection.centre);
        }
    return sum;
}

double SideLobes::envelope(double samples) const
{
    // The sweep on its own gives 1/u. The raised cosine takes off half its depth of the same, shifted by a
    // sample either way, where the shared sine has the other sign.
    const double u = samples;
    return cosineDepth_ == 0 ? 1 / u : 1 / u - cosineDepth_ * u / (u * u - 1);
}

double SideLobes::offsetFor(double neighbourRatio) const
{
    // The ratio grows with the offset: from that of a reflection on a sample to 1 halfway between two.
    double low = 0;
    double high = halfSample;
    for (int i = 0; i < offsetHalvings; ++i) {
        const double middle = (low + high) / 2;
        (std::abs(envelope(1 - middle) / envelope(middle)) < neighbourRatio ? low : high) = middle;
    }
    return (low + high) / 2;
}

} // namespace wyx
