// Looking at the channels that an acquisition left in the raw buffer.
#include "instrument/LogModules.hpp"
#include "instrument/control/acquisition/RawDataStorage.hpp"
#include "instrument/control/acquisition/Retrieval.hpp"
#include "instrument/control/hardware/Channels.hpp"

#include <KvCore/Guard.hpp>
#include <kvmath/array.hpp>
#include <kvmath/complex.hpp>
#include <kvmath/filter.hpp>
#include <kvmath/transform.h>
#include <wyx/diagnostics.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace wyx {
namespace {

/// Averaging keeps the first and the last value, so it can't give fewer than two.
constexpr std::uint32_t fewestSamplesToHalve = 4;

int checkChannel(std::uint32_t number, std::uint32_t count)
{
    if (number >= channelCount)
        return kv::refuse(kv::status::badArgument, "There is no channel ", number, ".");
    if ((std::uint64_t{number} + 1) * count > getRawDataBuffer().size())
        return kv::refuse(kv::status::badArgument, "The storage does not hold ", count,
                          " samples of channel ", number, ".");
    return kv::status::ok;
}

/// After an acquisition that failed, or one of fewer channels, the buffer holds samples that would pass for
/// those of the acquisition that the host asked for.
void requireAllChannels()
{
    if (channelsInRawBuffer() != allChannels)
        kv::fail(modules::systemDiag, kv::status::failed,
                 "The storage holds no acquisition of all channels: the last one failed, or there was none.");
}

std::span<float> rawChannel(std::uint32_t number, std::uint32_t count)
{
    kv::throwIfFailed(checkChannel(number, count));
    return getRawDataBuffer().subspan(std::size_t{number} * count, count);
}

/// Works in place, and gives the half of the samples that has become the spectrum.
std::span<const float> toAmplitudeSpectrum(std::span<float> samples, bool window)
{
    const auto count = static_cast<std::uint32_t>(samples.size());
    std::vector<float> imaginary(count);
    if (window)
        kv::throwIfFailed(kvmath::HanningWindow(samples.data(), count, 0));
    kv::throwIfFailed(doFFT_32(samples.data(), imaginary.data(), count, KV_FFT_FORWARD));
    kvmath::convertCartToPolar(samples.data(), imaginary.data(), count / 2, samples.data(), imaginary.data());
    return samples.first(count / 2);
}

double power(std::span<const float> amplitudes)
{
    return std::accumulate(amplitudes.begin(), amplitudes.end(), 0.0,
                           [](double sum, double amplitude) { return sum + amplitude * amplitude; });
}

float powerRatio(std::span<const float> a, std::span<const float> b, std::size_t firstBin, std::size_t bins)
{
    if (firstBin + bins > a.size())
        return 0;
    return static_cast<float>(power(a.subspan(firstBin, bins)) / power(b.subspan(firstBin, bins)));
}

} // namespace
} // namespace wyx

using namespace wyx;

extern "C" int retrieveRawData(uint8_t channel, float* samples, uint32_t* count, uint8_t halve)
{
    if (halve != 0 && *count < fewestSamplesToHalve)
        return kv::refuse(kv::status::badArgument, "Halving takes at least ", fewestSamplesToHalve,
                          " samples.");
    return kv::guarded([&] {
        const std::span<const float> raw = rawChannel(channel, *count);
        requireAllChannels();
        std::ranges::copy(raw, samples);
        if (halve != 0) {
            kvmath::decimateAvg(samples, *count, *count / 2);
            *count /= 2;
        }
    });
}

extern "C" int16_t processTimeDomain(uint32_t channelA, uint32_t channelB, uint32_t count, uint8_t window,
                                     uint32_t firstBin, uint32_t bandBins, float* amplitudes, float* ratio)
{
    *ratio = kv::noResult<float>;
    if (count == 0)
        return static_cast<int16_t>(kv::refuse(kv::status::badArgument, "A spectrum needs samples."));
    return static_cast<int16_t>(kv::guarded([&] {
        const std::span<float> samplesA = rawChannel(channelA, count);
        const std::span<float> samplesB = rawChannel(channelB, count);
        requireAllChannels();
        const auto a = toAmplitudeSpectrum(samplesA, window != 0);
        // A channel that is named twice is a spectrum by now, and must not be transformed again.
        const auto b = channelB == channelA ? a : toAmplitudeSpectrum(samplesB, window != 0);
        std::ranges::copy(a, amplitudes);
        *ratio = powerRatio(a, b, firstBin, bandBins);
    }));
}
