// Acquisitions of all channels that don't sweep the laser.
#pragma once

#include "instrument/control/hardware/Channels.hpp"

#include <array>
#include <cstdint>

namespace wyx {

/// Arms, waits and retrieves, with the trigger and the length that are set. See getChannelData.
void acquireAllChannels(std::uint32_t samplesPerChannel);

using ChannelLevels = std::array<float, channelCount>;

/// The mean of each channel, in counts, over a short acquisition of this kind.
ChannelLevels measureChannelLevels();

/// The levels with the laser off. Switches it on again, but leaves setDcOffsetRegisters in force.
ChannelLevels findDcOffsets();

} // namespace wyx
