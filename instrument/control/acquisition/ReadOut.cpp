/*
 * Programs the FPGA's read-out registers, starts a read-out and receives its 16-bit values
 * directly in the caller's span. The three read functions share one order: compute the value count
 * in 64 bits, check it against the transfer limit and the destination, write the registers, strobe
 * the start, then wait in receive. As the checks come first, a refused request leaves the
 * registers untouched. The extern "C" functions wrap the same steps in kv::guarded and return its
 * status.
 */
#include "instrument/control/acquisition/ReadOut.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/control/hardware/Connection.hpp"

#include <KvCore/Bytes.hpp>
#include <KvCore/Guard.hpp>
#include <wyx/acquisition.h>

namespace wyx {
namespace {

constexpr std::uint32_t sampleTimeoutMs = 65'000;
constexpr std::uint32_t dspTimeoutMs = 5'000;
constexpr std::uint32_t plainTimeoutMs = 40'000;

constexpr std::uint16_t acquireNextParameter = 65'000;

/// The firmware counts a transfer's bytes in 32 bits.
constexpr std::uint64_t mostValues = UINT32_MAX / sizeof(std::int16_t);

// The signal processor needs a few more samples to finish its last point.
constexpr std::uint32_t plainTailSamples = 31;
constexpr std::uint32_t wideTailSamples = 63;

ChannelMask orAllChannels(ChannelMask channels)
{
    return channels == noChannels ? allChannels : channels;
}

// An empty mask counts as all channels here, just as readChannels sends it, so the expected size
// and the request agree. The product is formed in 64 bits and can't wrap before it is checked.
std::uint64_t valuesOfChannels(std::uint32_t count, ChannelMask channels)
{
    return std::uint64_t{count} * countChannels(orAllChannels(channels));
}

// Each point gives two values per channel, or three when wide: 100 points of two channels make 400
// or 600 values. An empty mask is not widened to all channels here and gives 0.
std::uint64_t valuesOf(const DspRequest& request)
{
    return std::uint64_t{request.points} * countChannels(request.channels) * (request.wide ? 3 : 2);
}

void requireAtMost(std::uint64_t count, std::uint64_t limit)
{
    if (count > limit)
        kv::fail(modules::hwApi, kv::status::badArgument,
                 "The instrument can't deliver that many samples at once.");
}

// The limit comes first, so that the byte count passed to acquire fits 32 bits. The room check
// must precede first(), which is undefined for more elements than the span has.
std::span<std::int16_t> roomFor(std::uint64_t values, std::span<std::int16_t> destination)
{
    requireAtMost(values, mostValues);
    requireRoom(values, destination.size());
    return destination.first(values);
}

std::span<std::int16_t> receive(std::span<std::int16_t> values, std::uint32_t timeoutMs)
{
    kv::CommBuffer inPlace(kv::bytesOf(values));
    CypressFW().acquire(inPlace, values.size_bytes(), timeoutMs);
    return values;
}

// The count is in samples, not bytes, and isn't multiplied by the channels. The strobe comes last
// because it starts the read-out with whatever the registers then hold.
void startReadOut(std::uint32_t count)
{
    CypressFW().acquireNext(count, acquireNextParameter);
    CypressFW().writeRegister(Register::startReadOut, strobe);
}

void startSampleReadOut(std::uint8_t mode, ChannelMask channels, std::uint32_t startAddress,
                        std::uint32_t count)
{
    CypressFW().writeRegister(Register::readOutMode, mode);
    CypressFW().writeRegister(Register::readOutChannels, channels);
    CypressFW().writeRegister32(Register::readOutStart, startAddress);
    CypressFW().writeRegister32(Register::readOutCount, count);
    startReadOut(count);
}

} // namespace

void requireRoom(std::uint64_t needed, std::size_t available)
{
    if (needed > available)
        kv::fail({modules::hwApi, "RetrieveData"}, kv::status::internalError,
                 "Not enough memory allocated to retrieve scan data.\n");
}

std::span<std::int16_t> readChannels(std::uint32_t startAddress, std::uint32_t count, ChannelMask channels,
                                     std::span<std::int16_t> destination)
{
    const auto values = roomFor(valuesOfChannels(count, channels), destination);
    startSampleReadOut(readOutModes::channels, orAllChannels(channels), startAddress, count);
    return receive(values, sampleTimeoutMs);
}

std::span<std::int16_t> readMemory(std::uint32_t startAddress, std::uint32_t count,
                                   std::span<std::int16_t> destination)
{
    const auto values = roomFor(count, destination);
    startSampleReadOut(readOutModes::memory, noChannels, startAddress, count);
    return receive(values, sampleTimeoutMs);
}

std::span<std::int16_t> readSignalProcessor(const DspRequest& request, std::span<std::int16_t> destination)
{
    // Keeps the 32-bit sample count below from wrapping. At the limit of 67108863 points, 64
    // samples each and the wide tail of 63 give exactly UINT32_MAX.
    requireAtMost(request.points, UINT32_MAX / dspSamplesPerPoint);
    const auto values = roomFor(valuesOf(request), destination);
    const std::uint32_t samples =
        request.points * dspSamplesPerPoint + (request.wide ? wideTailSamples : plainTailSamples);

    CypressFirmware& firmware = CypressFW();
    // With keepSetup, mode, start, remainder and sample count stay as last written, so an earlier
    // request must have set them to suit this one. The frequency word and the channels are sent
    // every time.
    if (!request.keepSetup) {
        firmware.writeRegister(Register::readOutMode, readOutModes::signalProcessor);
        firmware.writeRegister32(Register::readOutStart, request.start.address);
        firmware.writeRegister(Register::dspSampleOffset, request.start.remainder);
        firmware.writeRegister32(Register::readOutCount, samples);
    }
    firmware.writeRegister32(Register::dspFrequencyWord, request.frequencyWord);
    firmware.writeRegister(Register::readOutChannels, request.channels);
    startReadOut(samples);
    return receive(values, dspTimeoutMs);
}

} // namespace wyx

using namespace wyx;

// The span's size is computed from the arguments, so the room check can't notice a short array.
// The caller must provide count values per channel, for all channels when the mask is 0.
extern "C" int ReadChannelData(uint32_t start, uint32_t count, uint8_t mask, int16_t* samples)
{
    return kv::guarded([&] { readChannels(start, count, mask, {samples, valuesOfChannels(count, mask)}); });
}

extern "C" int ReadDDR2(uint32_t start, uint32_t count, int16_t* samples)
{
    return kv::guarded([&] { readMemory(start, count, {samples, count}); });
}

extern "C" int Read_ZYR_DSP(uint8_t keepSetup, uint32_t frequencyWord, uint32_t count, uint32_t start,
                            uint8_t startRemainder, uint8_t mask, uint8_t wide, int16_t* values)
{
    const DspRequest request{frequencyWord, count, {start, startRemainder}, mask, wide != 0, keepSetup != 0};
    return kv::guarded([&] { readSignalProcessor(request, {values, valuesOf(request)}); });
}

// Only receives: no register is written and no start strobe sent here, so the read-out has to be
// started separately.
extern "C" int ReadDDR2_DSP(uint32_t count, int16_t* values)
{
    return kv::guarded([&] { receive(roomFor(count, {values, count}), plainTimeoutMs); });
}
