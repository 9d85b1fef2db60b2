#pragma once

#include <wyx/decimation.h>

#include <cstdint>
#include <vector>

/// What a host sees of an entry.
struct WyxDeciEntry {};

namespace wyx {

/// One record length of an entry.
struct DeciRange {
    std::uint32_t pointCount;
    float resolutionUm;
    float spanNm;
    std::uint8_t slotCount;
    std::uint32_t pointLimit; ///< what the storage has to be sized for
    float rangeFactor;
};

/// One decimation level. It has no ranges until it is filled.
struct ZyrDeciEntry : WyxDeciEntry {
    float nominalLengthM = 0;
    float delayNs = 0; ///< of the decimated trigger
    std::uint8_t decimationFactor = 1;
    std::uint8_t registerValue = 0;
    std::vector<DeciRange> ranges;

    [[nodiscard]] bool isFilled() const { return !ranges.empty(); }

    /// Null for a range that the entry doesn't have.
    [[nodiscard]] const DeciRange* range(std::size_t index) const
    {
        return index < ranges.size() ? &ranges[index] : nullptr;
    }
};

/// Computes the entries from the configuration, and empties the others.
void initDeciEntries();

/// Empties them all, as they are at load.
void clearDeciEntries();

/// An entry, filled or not; null from WYX_MAX_DECI_ENTRIES on.
const ZyrDeciEntry* deciEntry(std::uint32_t index);

} // namespace wyx
