// Slots for tests that need records but no instrument.
#pragma once

#include "instrument/control/profile/ProfileRecord.hpp"
#include "instrument/measurement/record/Slots.hpp"

#include <KvCore/Failure.hpp>
#include <wyx/configuration.h>
#include <wyx/storage.h>

#include <algorithm>

namespace test {

/// Binds slots 0 to 4, but not the reference, to a new storage with room for so many values in each array.
inline void bindSmallSlots(std::uint32_t capacity)
{
    kv::throwIfFailed(LoadDefaultConfiguration());
    wyx::profile().maxRawMeasCount = capacity;
    wyx::profile().rawScanSize = capacity;
    kv::throwIfFailed(CreateRawDataStorageZYR(wyx::regularSlotCount + 1, 0, 1));
    for (std::uint8_t slot = 0; slot < wyx::regularSlotCount; ++slot)
        wyx::getZyrMeas(slot)->bindStorage(slot);
}

/// Loads a slot with a reflection measurement around 1550 nm whose points are all 0.
inline wyx::ZyrMeas& loadDarkTrace(std::uint8_t slot, std::uint32_t points, double timeStepNs,
                                   std::int32_t zeroDelayIndex = 0)
{
    wyx::ZyrMeas& record = *wyx::getZyrMeas(slot);
    record.reset();
    record.setValueCount(2 * std::uint64_t{points});
    record.header.startFrequencyGhz = 193500;
    record.header.frequencyStepGhz = 1 / (2 * timeStepNs * points);
    record.header.timeStepNs = timeStepNs;
    record.header.timeOriginNs = -zeroDelayIndex * timeStepNs;
    record.header.zeroDelayIndex = zeroDelayIndex;
    std::ranges::fill(record.sArray(), 0.0F);
    std::ranges::fill(record.pArray(), 0.0F);
    record.markLoaded();
    return record;
}

} // namespace test
