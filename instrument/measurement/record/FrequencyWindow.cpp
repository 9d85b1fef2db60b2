#include "instrument/measurement/record/FrequencyWindow.hpp"

#include <kvmath/constants.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace wyx {
namespace {

constexpr double unitPowerScale = 0.81921816F; // 1 / sqrt(1.49005)

constexpr std::size_t blockLength = 1024;

/// Combines each sample with its weight. A cosine for each sample would cost more than the scan's transform,
/// so it comes from the angle of its block and its angle within the block.
template <class Combine>
void weigh(std::initializer_list<std::span<float>> signals, Combine combine)
{
    const std::size_t length = std::empty(signals) ? 0 : signals.begin()->size();
    if (length < 2)
        return;
    const double angleStep = kvmath::twoPi / static_cast<double>(length - 1);

    std::array<double, blockLength> cosines{};
    std::array<double, blockLength> sines{};
    for (std::size_t i = 0; i < std::min(blockLength, length); ++i) {
        cosines[i] = std::cos(angleStep * static_cast<double>(i));
        sines[i] = std::sin(angleStep * static_cast<double>(i));
    }

    std::array<float, blockLength> weights{};
    for (std::size_t first = 0; first < length; first += blockLength) {
        const double blockCosine = std::cos(angleStep * static_cast<double>(first));
        const double blockSine = std::sin(angleStep * static_cast<double>(first));
        for (std::size_t i = 0; i < blockLength; ++i) {
            const double cosine = blockCosine * cosines[i] - blockSine * sines[i];
            weights[i] = static_cast<float>(unitPowerScale *
                                            (frequencyWindowPedestal + frequencyWindowDepth * (1 - cosine)));
        }
        for (const std::span<float> signal : signals) {
            const std::span<float> block = signal.subspan(first, std::min(blockLength, length - first));
            std::transform(block.begin(), block.end(), weights.begin(), block.begin(), combine);
        }
    }
}

} // namespace

void applyFrequencyWindow(std::initializer_list<std::span<float>> signals)
{
    weigh(signals, std::multiplies{});
}

void removeFrequencyWindow(std::initializer_list<std::span<float>> signals)
{
    weigh(signals, std::divides{});
}

} // namespace wyx
