// The size of each storage layout under the current configuration.
//
// Each function throws -1, in the name of the creator, when there is no configuration or when a block would
// exceed the 4 GiB that the instrument's counters and the memory map can express.
#pragma once

#include <KvCore/Failure.hpp>

#include <cstddef>
#include <cstdint>

namespace wyx {

/// The calibration block is W followed by Y, which is twice as long.
inline constexpr std::size_t calVectorShares = 3;

struct MeasurementSizes {
    std::size_t rawSamples;
    std::size_t transferSamples;
    std::size_t segmentFloats; ///< of each slot, and of the temporary memory
    std::size_t calVectorFloats;
    std::size_t workingSetBytes;
};

MeasurementSizes measurementSizes(const kv::Origin& origin, std::uint8_t slots, float calibrationLengthNs,
                                  bool noCal);

/// One block holds the transfer buffer, then the raw buffer, then any work area.
struct SweepSizes {
    std::size_t samples; ///< of all channels together, in each of the two buffers
    std::size_t blockBytes;
};

SweepSizes genericSizes(const kv::Origin& origin);
SweepSizes ofdrSizes(const kv::Origin& origin);

} // namespace wyx
