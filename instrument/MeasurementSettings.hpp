#pragma once

#include <wyx/settings.h>

#include <cstdint>

namespace wyx {

/// Plain values that the configuration and the host set, and that records, scans, curves and files read.
struct MeasurementSettings {
    std::uint8_t timeFilter = 1;
    std::uint8_t frequencyFilter = 0;
    float groupIndex = 1.5F;
    float internalDisplayLengthM = 1.0F;
    float maxExtendedLengthM = 2200.0F;
    std::uint16_t fileType = WYX_FILE_TYPE_AS_LOADED;
    bool longRange = false;
    float calVectorLength = 1.0F; ///< ns around the reference reflector that the calibration curves resolve
};

MeasurementSettings& settings();

/// How much of the instrument's own fibre the default view shows, in m.
float getInternalDisplayLength();
void setInternalDisplayLength(float lengthM);

void setMaxExtendedLength(float lengthM);

} // namespace wyx
