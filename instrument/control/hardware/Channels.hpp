// The six ADC channels, and sets of them.
#pragma once

#include <bit>
#include <cstdint>

namespace wyx {

inline constexpr std::uint8_t channelCount = 6;

namespace channel {
inline constexpr std::uint8_t auxiliary = 0;
inline constexpr std::uint8_t p = 1;
/// The gas cell; in long-range mode the trigger interferometer.
inline constexpr std::uint8_t reference = 3;
inline constexpr std::uint8_t spinner = 4;
inline constexpr std::uint8_t s = 5;
} // namespace channel

/// Bit k stands for channel k.
using ChannelMask = std::uint8_t;

inline constexpr ChannelMask noChannels = 0;
/// Only this mask, and not 0x3F, reads the memory as it lies instead of channel by channel.
inline constexpr ChannelMask allChannels = 0xFF;

template <class... Channels>
constexpr ChannelMask maskOf(Channels... channels)
{
    return static_cast<ChannelMask>(((1U << channels) | ...));
}

constexpr bool hasChannel(ChannelMask mask, std::uint8_t number)
{
    return number < channelCount && (mask & maskOf(number)) != 0;
}

/// How many channels of the mask have a number below this one.
constexpr std::uint32_t countChannels(ChannelMask mask, std::uint8_t below = channelCount)
{
    return static_cast<std::uint32_t>(std::popcount(mask & ((1U << below) - 1)));
}

} // namespace wyx
