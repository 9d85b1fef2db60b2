#pragma once

#include <wyx/sensing.h>

#include <cstdint>

namespace wyx {

inline constexpr float cmPerMetre = 100.0F;
inline constexpr float metresPerCm = 0.01F;

/// See <wyx/sensing.h>. Most are stored as the host gives them, so none of them can be trusted.
struct SensingParameters {
    float gageLengthCm = 2.0F;
    float sensorSpacingCm = 0.2F; ///< only reported: the calculation goes by the ratio
    float sensingLengthM = 1.0F;
    float gageToSpacingRatio = 3.0F;

    float minimumQuality = 2.0F;
    std::uint32_t spareOrder = 12;
    std::uint32_t order = 12;
    float offsetFactor = 1.02044F;
    std::uint32_t chirpSpan = 20;
    std::uint32_t trialCount = 5;
};

SensingParameters& sensingParameters();

} // namespace wyx
