/*
 * Brings acquired samples from the FPGA into the raw buffer as floats, or into a caller's doubles,
 * and cuts them down to the scan. With all channels, the interleaved memory is read, spread into
 * one block per channel and then cut in place; with fewer, each channel arrives separately and is
 * cut while it is converted. Both ways pass through the transfer buffer and end by updating
 * rawContent, which getChannelData and extractScanSegments rely on to find the blocks. That record
 * is cleared before a retrieval and counts only for the storage generation it was made in.
 */
#include "instrument/control/acquisition/Retrieval.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/control/acquisition/RawDataStorage.hpp"
#include "instrument/control/acquisition/ReadOut.hpp"
#include "instrument/control/hardware/AcquisitionRegisters.hpp"
#include "instrument/control/hardware/Connection.hpp"

#include <KvCore/Assert.hpp>
#include <KvCore/Guard.hpp>

#include <algorithm>

namespace wyx {
namespace {

/// The FPGA delivers a channel in whole bursts of this many samples.
constexpr std::uint64_t burstSamples = 18;

/// The block that takes the reference offset in a cut.
constexpr std::uint32_t referenceBlock = 3;

constexpr kv::Origin retrieveData{modules::hwApi, "RetrieveData"};

/// What the raw buffer holds.
struct RawContent {
    ChannelMask channels = noChannels;
    // Also the distance between the starts of neighbouring blocks, so it must change together with
    // the data's layout.
    std::uint32_t samplesPerChannel = 0;
    // The initial 0 matches no layout, as storageGeneration() is never 0; a cleared record
    // therefore reads as an empty buffer.
    std::uint64_t generation = 0;
};

RawContent rawContent;

void recordContent(ChannelMask channels, std::uint32_t samplesPerChannel)
{
    rawContent = {channels, samplesPerChannel, storageGeneration()};
}

// The block is a position among the channels held, not a channel number. With 1000 samples per
// channel, block 2 covers floats 2000 to 2999.
std::span<float> rawBlock(std::size_t block, std::size_t samplesPerChannel)
{
    return getRawDataBuffer().subspan(block * samplesPerChannel, samplesPerChannel);
}

// 100 samples become 117 / 18 * 18 = 108, while 0 and exact multiples stay as they are. The 64-bit
// constant keeps the sum from wrapping for counts near UINT32_MAX.
std::uint64_t inWholeBursts(std::uint32_t count)
{
    return (count + burstSamples - 1) / burstSamples * burstSamples;
}

std::int32_t offsetOfBlock(const ScanCut& cut, std::uint32_t block)
{
    return block == referenceBlock ? cut.referenceOffset : cut.scanOffset;
}

/// Beyond an acquisition the memory holds what earlier ones left, which would pass for data.
void requireAcquired(const kv::Origin& origin, std::uint32_t startAddress, std::uint32_t count)
{
    // Addresses run faster than samples: address 400 is sample 300, so 1000 samples from there end
    // at 1300. An end equal to the acquired length passes, and an unknown length skips the check.
    const std::uint64_t end = std::uint64_t{sampleAtAddress(startAddress)} + count;
    if (const auto acquired = knownAcquisitionLength(); acquired && end > *acquired)
        kv::fail(origin, kv::status::failed, "The acquisition has only ", *acquired, " of ", end,
                 " samples.");
}

/// The converter inverts the sign. Negating as an int gives -32768 its opposite, and 0 no minus sign.
template <class Real>
Real restoreSign(std::int16_t sample)
{
    return static_cast<Real>(-sample);
}

// The destination's size decides how many samples are taken, which drops the burst padding behind
// them. The source must hold at least that many.
template <class Real>
void convert(std::span<const std::int16_t> samples, std::span<Real> values)
{
    std::ranges::transform(samples.first(values.size()), values.begin(),
                           [](std::int16_t sample) { return restoreSign<Real>(sample); });
}

// Sample i of a channel moves from i * channelCount + number to number * count + i. With six
// channels of 1000 samples, input 13 is sample 2 of channel 1 and goes to float 1002.
void deinterleaveSixChannels(std::span<const std::int16_t> samples, std::span<float> blocks)
{
    const std::size_t count = samples.size() / channelCount;
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t number = 0; number < channelCount; ++number)
            blocks[number * count + i] = restoreSign<float>(samples[i * channelCount + number]);
    }
}

/// Channels as they arrived in the transfer buffer.
struct Transfer {
    std::span<const std::int16_t> samples;
    // Includes the padding up to a whole burst, so it can exceed the count that was asked for.
    std::size_t stride;

    [[nodiscard]] std::span<const std::int16_t> block(std::size_t number, std::size_t offset) const
    {
        return samples.subspan(number * stride + offset);
    }
};

Transfer transferChannels(const kv::Origin& origin, std::uint32_t startAddress, std::uint32_t count,
                          ChannelMask channels)
{
    Transfer transfer{{}, inWholeBursts(count)};
    requireRoom(transfer.stride * countChannels(channels), getTransferBuffer().size());
    // The failure is caught as a status so that kv::check can report it under the caller's origin.
    const int status = kv::guarded([&] {
        transfer.samples = readChannels(startAddress, static_cast<std::uint32_t>(transfer.stride), channels,
                                        getTransferBuffer());
    });
    kv::check(origin, status, "Reading channel data failed");
    return transfer;
}

void retrieveMemory(std::uint32_t startAddress, std::uint32_t count)
{
    std::span<const std::int16_t> samples;
    const int status =
        kv::guarded([&] { samples = readMemory(startAddress, channelCount * count, getTransferBuffer()); });
    kv::check(retrieveData, status, "Reading DDR2 failed");
    deinterleaveSixChannels(samples, getRawDataBuffer());
    recordContent(allChannels, count);
}

// Only the cut's points are converted, so the blocks lie packed at that length at once and need no
// second pass.
void retrieveChannels(std::uint32_t startAddress, std::uint32_t count, ChannelMask channels,
                      const ScanCut& cut)
{
    const Transfer transfer = transferChannels(retrieveData, startAddress, count, channels);
    for (std::uint32_t block = 0; block < countChannels(channels); ++block)
        convert(transfer.block(block, offsetOfBlock(cut, block)), rawBlock(block, cut.points));
    recordContent(channels, cut.points);
}

void retrieve(std::uint32_t startAddress, std::uint32_t count, ChannelMask channels, const ScanCut& cut)
{
    // Must precede everything that can throw, since the old record would otherwise describe a
    // buffer that is partly overwritten. With no channels, this is all that happens.
    forgetRawChannels();
    if (channels == noChannels)
        return;
    checkRetrievalFits(count, channels);
    requireAcquired(retrieveData, startAddress, count);
    checkCutFits(cut, count, channels);
    if (channels == allChannels) {
        retrieveMemory(startAddress, count);
        extractScanSegments(cut);
    } else {
        retrieveChannels(startAddress, count, channels, cut);
    }
}

} // namespace

void checkRetrievalFits(std::uint32_t count, ChannelMask channels)
{
    requireConnection();
    const std::uint64_t blocks = countChannels(channels);
    // Separate channels need room for their padding, the interleaved read does not: 100 samples of
    // two channels take 216 transfer values, but 200 floats in the raw buffer.
    const std::uint64_t transferred = blocks * (channels == allChannels ? count : inWholeBursts(count));
    // The cap keeps the transferred count within 32 bits, which the later products and casts to
    // uint32_t depend on.
    requireRoom(transferred, std::min<std::size_t>(getTransferBuffer().size(), UINT32_MAX));
    requireRoom(blocks * count, getRawDataBuffer().size());
}

void RetrieveData(std::uint32_t startAddress, std::uint32_t count, ChannelMask channels)
{
    // A cut of the full length with zero offsets keeps every sample.
    retrieve(startAddress, count, channels, {count, 0, 0});
}

void retrieveScanSegments(std::uint32_t windowSamples, ChannelMask channels, const ScanCut& cut)
{
    retrieve(0, windowSamples, channels, cut);
}

void RetrieveData_Double(std::uint32_t startAddress, std::uint32_t count, ChannelMask channels,
                         std::uint32_t trim, std::span<double> destination)
{
    if (channels == noChannels)
        return;
    // Keeps the subtraction below from wrapping. For 1001 samples the largest trim is 500, which
    // leaves one.
    kv::assertAtMost(modules::hwApi, "trim", trim, count / 2);
    const std::size_t kept = count - 2 * trim;
    requireRoom(kept * countChannels(channels), destination.size());
    requireAcquired(modules::hwApi, startAddress, count);

    const Transfer transfer = transferChannels(modules::hwApi, startAddress, count, channels);
    for (std::uint32_t block = 0; block < countChannels(channels); ++block)
        convert(transfer.block(block, trim), destination.subspan(block * kept, kept));
}

ChannelMask channelsInRawBuffer()
{
    return rawContent.generation == storageGeneration() ? rawContent.channels : noChannels;
}

void forgetRawChannels()
{
    rawContent = {};
}

std::span<float> getChannelData(std::uint8_t channelNumber)
{
    const ChannelMask channels = channelsInRawBuffer();
    if (!hasChannel(channels, channelNumber))
        return {};
    // The count of held channels below this one is its block: if channels 0, 2 and 5 are held,
    // channel 5 is block 2.
    return rawBlock(countChannels(channels, channelNumber), rawContent.samplesPerChannel);
}

void checkCutFits(const ScanCut& cut, std::uint32_t windowSamples, ChannelMask channels)
{
    // Without any channel the scan is read later, by the signal processor, and must be there all the same.
    for (std::uint32_t block = 0; block < std::max(countChannels(channels), 1U); ++block) {
        // In 64 bits, a negative offset stays negative and the sum with the point count can't
        // overflow. The reference offset is looked at only when a fourth channel is enabled.
        const std::int64_t offset = offsetOfBlock(cut, block);
        if (offset < 0 || offset + cut.points > windowSamples)
            kv::fail({modules::dataAcquisition, "extractScanSegments"}, kv::status::failed,
                     "The scan does not lie within the sweep: ", cut.points, " points from sample ", offset,
                     " of ", windowSamples, ".");
    }
}

void extractScanSegments(const ScanCut& cut)
{
    const ChannelMask channels = channelsInRawBuffer();
    const std::uint32_t stride = rawContent.samplesPerChannel;
    // An empty buffer has a stride of 0, so a cut with any points fails here.
    checkCutFits(cut, stride, channels);
    // Works in place, so blocks must go in ascending order. With a stride of 1000, 800 points and
    // an offset of 100, block 1 moves from 1100 to 800. Since the points never exceed the stride,
    // a target never reaches into a later block's source.
    for (std::uint32_t block = 0; block < countChannels(channels); ++block) {
        const auto segment = rawBlock(block, stride).subspan(offsetOfBlock(cut, block), cut.points);
        const auto target = rawBlock(block, cut.points);
        // A forward copy may overlap only if the target starts before the source; starting at the
        // same place isn't allowed, and there is nothing to move then.
        if (target.data() != segment.data())
            std::ranges::copy(segment, target.begin());
    }
    // The blocks now lie closer together, so the stride must follow. Offsets of a further cut
    // would count from the new starts.
    recordContent(channels, cut.points);
}

} // namespace wyx
