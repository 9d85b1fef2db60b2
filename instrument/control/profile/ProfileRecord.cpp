/*
 * Holds the one parameter record that the accessors share, built with its defaults at the first
 * call of profile().
 */
#include "instrument/control/profile/ProfileRecord.hpp"

namespace wyx {

ProfileRecord& profile()
{
    static ProfileRecord record;
    return record;
}

std::uint32_t getRawScanSize()
{
    return profile().rawScanSize;
}

void setRawPointLimit(std::uint32_t points)
{
    // Stores the bound only; rawScanSize and maxRawMeasCount stay as they are.
    profile().rawPointLimit = points;
}

} // namespace wyx
