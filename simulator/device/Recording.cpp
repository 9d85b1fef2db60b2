#include "simulator/device/Recording.hpp"

#include "simulator/optics/Detectors.hpp"

namespace sim {

const Samples& Recording::samples(std::size_t channel)
{
    if (!channels_.at(channel))
        record(channel);
    return *channels_[channel];
}

void Recording::replace(std::size_t channel, Samples samples)
{
    channels_.at(channel) = std::move(samples);
}

std::uint8_t Recording::overRangeChannels()
{
    for (std::size_t channel = 0; channel < channelCount; ++channel)
        if (!channels_[channel] && converterOf(channel).mayClip(largestSwing(scene_, channel)))
            record(channel);
    return static_cast<std::uint8_t>(clipped_.to_ulong());
}

Converter Recording::converterOf(std::size_t channel) const
{
    const ConverterSetup& setup = scene_.setup.converter;
    const double gain = setup.deadDetectors[channel] ? 0 : frontEnd_.gains[channel];
    const double light = frontEnd_.acCoupled[channel] ? 0 : steadyLevel(scene_, channel);
    return {.gain = gain,
            .steadyCounts = setup.offsetCounts[channel] + gain * light,
            .noiseCounts = setup.noiseCounts,
            .noiseSeed = frontEnd_.noiseSeed * channelCount + channel};
}

void Recording::record(std::size_t channel)
{
    const std::size_t length = scene_.sweep.samples();
    std::array<Samples, channelCount> recorded;
    detect(scene_, channel, [&](std::size_t detector, const Block<float>& signal) {
        recorded[detector].reserve(length + blockSamples);
        if (converterOf(detector).convert(signal, recorded[detector]))
            clipped_.set(detector);
    });

    for (std::size_t detector = 0; detector < channelCount; ++detector) {
        if (!channels_[detector] && (detector == channel || !recorded[detector].empty())) {
            recorded[detector].resize(length);
            channels_[detector] = std::move(recorded[detector]);
        }
    }
}

} // namespace sim
