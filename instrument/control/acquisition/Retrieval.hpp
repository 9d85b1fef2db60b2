// Channels of the last acquisition, as floats in the raw buffer: the enabled ones lie one after another in
// channel order, each sample with the converter's sign put right.
#pragma once

#include "instrument/control/hardware/Channels.hpp"

#include <cstdint>
#include <span>

namespace wyx {

/// Throws -1 when there is no instrument, or when the storage can't take `count` samples of these channels.
/// Sends nothing, so a scan can ask before the laser moves.
void checkRetrievalFits(std::uint32_t count, ChannelMask channels);

/// Reads `count` samples of each channel into the raw buffer. Throws as above, and -2 for samples beyond
/// the acquisition's length. After a failure the buffer holds no channel.
void RetrieveData(std::uint32_t startAddress, std::uint32_t count, ChannelMask channels);

/// The same into doubles of the caller's, without `trim` samples at both ends of each channel. The raw
/// buffer's channels stay as they are.
void RetrieveData_Double(std::uint32_t startAddress, std::uint32_t count, ChannelMask channels,
                         std::uint32_t trim, std::span<double> destination);

/// Those that the raw buffer holds from the last retrieval, in this storage layout.
ChannelMask channelsInRawBuffer();

/// For an acquisition that is about to begin: until it is retrieved, the buffer's samples are of none.
void forgetRawChannels();

/// A channel's samples in the raw buffer; empty when it is not there.
std::span<float> getChannelData(std::uint8_t channelNumber);

/// Which part of an acquired window is the scan. Offsets count samples from the window's start.
struct ScanCut {
    std::uint32_t points;
    std::int32_t scanOffset;
    /// For the fourth of the enabled channels: the gas cell, when all are enabled.
    std::int32_t referenceOffset;
};

/// Throws -2 when the cut leaves a window of this many samples.
void checkCutFits(const ScanCut& cut, std::uint32_t windowSamples, ChannelMask channels);

/// Cuts every channel in the raw buffer down to the scan, and closes the gaps.
void extractScanSegments(const ScanCut& cut);

/// RetrieveData from the start of the window and extractScanSegments, in one pass over the samples.
void retrieveScanSegments(std::uint32_t windowSamples, ChannelMask channels, const ScanCut& cut);

} // namespace wyx
