/*
 * Turns DAC values into gains and blocks of signal into 16-bit samples. convert() amplifies, adds
 * steady light and noise, inverts and limits, while mayClip() bounds the same sum from the largest
 * swing without looking at a single sample.
 */
#include "simulator/device/Converter.hpp"

#include "simulator/optics/Random.hpp"

#include <algorithm>
#include <cmath>

namespace sim {
namespace {

constexpr float fullScale = 32767;

} // namespace

double gainOfDac(std::uint32_t value)
{
    const auto& dac = gainDoublingDacValues;
    std::size_t step = 0;
    // The last interval also serves values beyond the table. 1800 lies halfway from 1500 to 2100
    // and gives 2^1.5, about 2.83; 3600 lies two intervals past 2600 and gives 2^5 = 32.
    while (step + 2 < dac.size() && static_cast<int>(value) > dac[step + 1])
        ++step;
    const double within = (static_cast<double>(value) - dac[step]) / (dac[step + 1] - dac[step]);
    return std::exp2(static_cast<double>(step) + within);
}

std::int16_t toSample(float counts)
{
    // The order of the comparisons turns a NaN into the lowest sample, so the cast is always defined.
    const float floored = counts > -fullScale - 1 ? counts : -fullScale - 1;
    const float limited = floored < fullScale ? floored : fullScale;
    return static_cast<std::int16_t>(nearestWhole(limited));
}

bool Converter::mayClip(double swingCounts) const
{
    return std::abs(steadyCounts) + gain * swingCounts + noiseCounts * largestDeviate >= fullScale;
}

bool Converter::convert(const Block<float>& signal, Samples& samples) const
{
    // The noise depends on the seed and the sample's position in the channel, so the same
    // recording can be repeated exactly.
    const std::size_t first = samples.size();
    Block<float> counts;
    for (std::size_t i = 0; i < blockSamples; ++i)
        counts[i] = normalDeviate(noiseSeed, first + i);

    const auto amplification = static_cast<float>(gain);
    const auto steady = static_cast<float>(steadyCounts);
    const auto noise = static_cast<float>(noiseCounts);
    Block<std::int16_t> converted;
    int clipped = 0;
    for (std::size_t i = 0; i < blockSamples; ++i) {
        const float value = -(amplification * signal[i] + steady + noise * counts[i]);
        // A value beyond 32767 either way counts as clipped, even -32768, which a sample could
        // still hold.
        clipped += std::abs(value) > fullScale ? 1 : 0;
        converted[i] = toSample(value);
    }
    samples.insert(samples.end(), converted.begin(), converted.end());
    return clipped > 0;
}

} // namespace sim
