// One sweep of the laser, from arming the FPGA to the scan in the raw buffer.
//
// After a failure the laser is left as it was then: resetting it is up to the caller.
#pragma once

#include "instrument/control/hardware/Channels.hpp"

#include <KvCore/Failure.hpp>

#include <cstdint>

namespace wyx {

struct LaserOptions {
    bool skipSetup = false;
    std::int32_t sweepArgument = 0; ///< handed to the driver's set-up
};

/// Sets the laser up to sweep this many positions down from the first, sweeps it, waits for the armed
/// acquisition and resets the laser.
void runSweep(const kv::Origin& origin, float firstPosition, std::uint32_t positions,
              const LaserOptions& laser = {});

/// Arms, sweeps and retrieves the whole window.
void acquireData(float firstPosition, std::uint32_t samples, ChannelMask channels,
                 const LaserOptions& laser = {});

struct ScanRequest {
    float startNm;
    float endNm;
    ChannelMask channels;
    bool skipCalibration = false;
    LaserOptions laser{};
};

/// The points that the scan will have. Sends nothing, and throws what the acquisition would for a range that
/// holds no scan (-3), reaches beyond its window (-2) or doesn't fit the storage (-1): ask before tuning the
/// laser.
std::uint32_t checkScanFits(const ScanRequest& request);

struct AcquiredScan {
    std::uint32_t points;
    std::uint32_t scanOffset; ///< the scan's first sample in the FPGA's memory
    bool calibrationFailed;   ///< then the wavelengths are only as good as the laser's own
};

/// Sweeps, corrects the wavelength by the gas cell, and leaves the scan's points in getChannelData.
AcquiredScan acquireWithWavelengthCal(const ScanRequest& request);

/// Reads other channels of that scan, in place of those in the raw buffer.
void RetrieveFitData(ChannelMask channels);

} // namespace wyx
