// The blocks of the current storage layout; <wyx/storage.h> creates layouts.
//
// Each span is what was really allocated, and is empty when the layout has no such block or there is no
// layout. It is valid until the generation changes. New blocks hold zeros.
#pragma once

#include <wyx/storage.h>

#include <cstdint>
#include <span>

namespace wyx {

inline constexpr std::uint8_t maxTraceSegments = 10;

/// Changes whenever a layout is created or released, and is never 0. Whoever keeps a span keeps this number
/// with it, and compares before each use.
std::uint64_t storageGeneration();

/// Samples as they arrive from the instrument.
std::span<std::int16_t> getTransferBuffer();

/// The samples of the last acquisition, and work space between acquisitions.
std::span<float> getRawDataBuffer();

// Only the measurement layout has the following blocks. There, each block starts on a page boundary, and m
// is the maximum point count at the time of its creation.

/// 2m floats of work space.
std::span<float> getTempMemory();

/// 2m floats: the S array of a slot's record, then its P array.
std::span<float> getTraceSegment(std::uint8_t slot);

struct CalVectors {
    std::span<float> w; ///< its size is the capacity of a calibration curve
    std::span<float> y; ///< twice as long
};
CalVectors getCalVectors();

/// The memory map and the slot count stay.
void releaseRawDataStorage();

} // namespace wyx
