// From the FPGA's memory to the host, without a copy on the way.
//
// Each read-out fills the start of its destination and returns that part. It throws -1, before any command,
// when the destination is too small.
#pragma once

#include "instrument/control/hardware/Channels.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

namespace wyx {

/// A sample's place in the FPGA's memory, where three samples take four addresses.
struct MemoryPlace {
    std::uint32_t address = 0;
    std::uint8_t remainder = 0; ///< samples after that address
};

constexpr MemoryPlace placeOfSample(std::uint32_t sample)
{
    return {sample / 3 * 4, static_cast<std::uint8_t>(sample % 3)};
}

constexpr std::uint32_t sampleAtAddress(std::uint32_t address)
{
    return address / 4 * 3;
}

/// Throws -1, "Not enough memory allocated to retrieve scan data.", when a buffer is too small.
void requireRoom(std::uint64_t needed, std::size_t available);

/// `count` samples of each channel, one channel after another. An empty mask means all channels.
std::span<std::int16_t> readChannels(std::uint32_t startAddress, std::uint32_t count, ChannelMask channels,
                                     std::span<std::int16_t> destination);

/// `count` values of the six channels, interleaved.
std::span<std::int16_t> readMemory(std::uint32_t startAddress, std::uint32_t count,
                                   std::span<std::int16_t> destination);

/// The signal processor makes one point of this many samples.
inline constexpr std::uint32_t dspSamplesPerPoint = 64;

/// What the signal processor is to deliver; Read_ZYR_DSP describes it.
struct DspRequest {
    std::uint32_t frequencyWord = 0;
    std::uint32_t points = 0;
    MemoryPlace start{};
    ChannelMask channels = noChannels;
    bool wide = false;
    bool keepSetup = false;
};

std::span<std::int16_t> readSignalProcessor(const DspRequest& request, std::span<std::int16_t> destination);

} // namespace wyx
