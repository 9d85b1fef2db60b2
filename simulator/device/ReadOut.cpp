#include "simulator/device/ReadOut.hpp"

#include "simulator/device/SignalProcessor.hpp"

#include <KvCore/Bytes.hpp>

#include <algorithm>

namespace sim {
namespace {

// Beyond the end of the acquisition the memory holds zeros.

void appendChannel(const Samples& samples, std::size_t first, std::size_t count, Samples& words)
{
    const auto rest = std::span(samples).subspan(std::min(first, samples.size()));
    const auto held = rest.first(std::min(count, rest.size()));
    words.insert(words.end(), held.begin(), held.end());
    words.resize(words.size() + count - held.size());
}

Samples interleaved(Recording& recording, std::size_t first, std::size_t wordCount)
{
    Samples words(wordCount);
    for (std::size_t channel = 0; channel < channelCount; ++channel) {
        const Samples& samples = recording.samples(channel);
        for (std::size_t word = channel, n = first; word < wordCount && n < samples.size();
             word += channelCount)
            words[word] = samples[n++];
    }
    return words;
}

Samples wordsFor(const RegisterFile& registers, Recording& recording)
{
    // Three samples of each channel take four units of memory address.
    const std::size_t first = std::size_t{registers.get(reg::readOutAddress, 4)} / 4 * 3;
    const std::size_t count = registers.get(reg::readOutCount, 4);
    const std::uint32_t mode = registers.get(reg::mode);
    if (mode == reg::memoryMode)
        return count <= memorySamples * channelCount ? interleaved(recording, first, count) : Samples{};
    if (count > memorySamples)
        return {};

    Samples words;
    const std::bitset<channelCount> selected = registers.get(reg::readOutChannels);
    if (mode == reg::channelMode)
        words.reserve(selected.count() * count);
    for (std::size_t channel = 0; channel < channelCount; ++channel) {
        if (selected[channel] && mode == reg::channelMode)
            appendChannel(recording.samples(channel), first, count, words);
        if (selected[channel] && mode == reg::processorMode)
            appendProcessed(registers, recording.scene(), recording.samples(channel), first, words);
    }
    return words;
}

} // namespace

void ReadOut::announce(std::uint32_t count)
{
    cancel();
    announced_ = count;
}

void ReadOut::start(const RegisterFile& registers, Recording* recording)
{
    const bool expected = announced_ == registers.get(reg::readOutCount, 4);
    cancel();
    if (expected && recording != nullptr)
        words_ = wordsFor(registers, *recording);
}

std::size_t ReadOut::take(std::span<std::uint8_t> bytes)
{
    const auto rest = kv::bytesOf(std::span(words_)).subspan(bytesTaken_);
    const std::size_t count = std::min(bytes.size(), rest.size());
    std::ranges::copy(rest.first(count), bytes.begin());
    bytesTaken_ += count;
    if (count > 0 && count == rest.size())
        cancel();
    return count;
}

} // namespace sim
