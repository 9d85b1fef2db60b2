/*
 * Keeps one set of measurement values for the whole process and gives two ways to it: settings()
 * hands C++ code a reference to the set, and the C functions read or write one member each. Values
 * are stored as they come, except for the file type, which is capped.
 */
#include "instrument/MeasurementSettings.hpp"

#include <algorithm>

namespace wyx {

MeasurementSettings& settings()
{
    // Built with the struct's defaults on the first call, so it is ready even for callers that run
    // during static initialisation.
    static MeasurementSettings values;
    return values;
}

float getInternalDisplayLength()
{
    return settings().internalDisplayLengthM;
}

void setInternalDisplayLength(float lengthM)
{
    settings().internalDisplayLengthM = lengthM;
}

void setMaxExtendedLength(float lengthM)
{
    settings().maxExtendedLengthM = lengthM;
}

} // namespace wyx

using wyx::settings;

extern "C" float getGroupIndex()
{
    return settings().groupIndex;
}

extern "C" void setGroupIndex(float groupIndex)
{
    settings().groupIndex = groupIndex;
}

extern "C" uint8_t getTimeFilterFlag()
{
    return settings().timeFilter;
}

extern "C" void setTimeFilterFlag(uint8_t flag)
{
    settings().timeFilter = flag;
}

extern "C" uint8_t getFreqFilterFlag()
{
    return settings().frequencyFilter;
}

extern "C" void setFreqFilterFlag(uint8_t flag)
{
    settings().frequencyFilter = flag;
}

extern "C" float getMaxExtendedLength()
{
    return settings().maxExtendedLengthM;
}

extern "C" uint16_t ZYR_GetBinFileType()
{
    return settings().fileType;
}

extern "C" void ZYR_SetBinFileType(uint16_t type)
{
    settings().fileType = std::min<uint16_t>(type, WYX_FILE_TYPE_AS_LOADED);
}
