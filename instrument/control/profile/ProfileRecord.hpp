#pragma once

#include <wyx/profile.h>
#include <wyx/program_info.h>

#include <array>
#include <cstdint>

namespace wyx {

/// The reference wavelengths of the two bands.
inline constexpr float longBandNm = 1550;
inline constexpr float shortBandNm = 1310;

/// The instrument's parameters. What follows from several of them (the decimated trigger delay, the sweep
/// rate of the current mode) comes from the accessors of <wyx/profile.h>, which never throw.
struct ProfileRecord {
    static constexpr std::size_t gainStepCount = 5;

    bool loaded = false;
    std::array<char, WYX_SYSTEM_TYPE_BYTES> systemType{};
    float sourcePorts = 0;
    float detectorPorts = 0;
    float firstPort = 1;

    /// What scans are sized for. It is the actual delay unless testWLRange has tried another.
    float sizingTriggerDelayNs = 0;
    /// Change it through CfgSetTriggerDelay, which moves the gas-cell lines with it.
    float actualTriggerDelayNs = 0;
    float reflectionDelayNs = 0;
    float baseReflectionDelayNs = 0; ///< as configured, without the host's offset
    float transmissionDelayNs = 0;
    float spinnerDelayNs = 0;
    float auxDelayNs = 0;
    float internalCalDelayNs = 0;
    float referenceDiffDelayNs = 0;
    float auxTimeSliceWidthNs = 0;

    float referenceWavelengthNm = longBandNm;
    float startNm = 0;
    float endNm = 0;
    float rangeNm = 0;
    float fastStartNm = 0;
    float minRangeNm = 1;
    float daqExtensionNm = 0; ///< recorded beyond each end of a scan

    std::uint8_t scanMode = WYX_SCAN_MODE_STANDARD;
    std::uint8_t longRangeOnly = 0;
    /// Change it through CfgSetDeciFactor, which moves the gas-cell lines with it.
    std::uint8_t decimationFactor = 1;
    std::uint8_t resolutionSelection = 0;
    std::uint32_t rawPointLimit = 8388608;
    std::uint32_t rawScanSize = 0;     ///< samples per channel that the longest scan acquires
    std::uint32_t maxRawMeasCount = 0; ///< points that it keeps, a power of two
    float dutLength = 250;
    float maxExtendedLengthM = 2200;
    float internalDisplayLengthM = 1;

    std::uint8_t laserType = 0;
    std::uint8_t sweepMode = 0;
    float laserPowerMw = 0;
    float laserSlopeVPerNm = 0;
    float laserInterceptV = 0;
    float normalAccelRangeNm = 0;
    float fastAccelRangeNm = 0;
    float sweepRateNmPerS = 0;
    float defaultSweepRateNmPerS = 0;
    float extendedSweepRateNmPerS = 0;

    float lmChannelGain = 0;
    float sChannelGain = 0;
    float pChannelGain = 0;
    float spinChannelGain = 0;
    float triggerChannelGain = 0;
    std::array<std::uint16_t, gainStepCount> sGainDacs{};
    std::array<std::uint16_t, gainStepCount> pGainDacs{};
    float hysteresisLow = 0;

    std::uint16_t motorSteps = 7000;
    std::uint8_t motorStartDirection = 0;
    std::uint16_t motorStartPos1 = 0;
    std::uint16_t motorStartPos2 = 0;

    float internalDispersionFsPerGhz = 0;
    std::array<float, 7> standardRolloff{};
    std::array<float, 7> decimatedRolloff{};
    std::array<float, 12> longRangeRolloff{};
    std::array<float, 3> amplitudeScaleFactors{};
    std::array<float, 3> phaseScaleFactors{};
    std::array<float, 4> sAmplitude{};
    std::array<float, 4> sPhase{};
    std::array<float, 4> pAmplitude{};
    std::array<float, 4> pPhase{};

    /// The samples that a sweep takes per GHz.
    [[nodiscard]] float triggerDelayNs() const
    {
        return actualTriggerDelayNs / static_cast<float>(decimationFactor);
    }
};

ProfileRecord& profile();

std::uint32_t getRawScanSize();

/// Bounds the points of the longest scan, from the next updateScanSizes on.
void setRawPointLimit(std::uint32_t points);

} // namespace wyx
