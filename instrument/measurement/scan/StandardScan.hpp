// The standard scan: a sweep that the trigger interferometer clocks, up to its transform.
#pragma once

#include "instrument/measurement/record/ZyrMeas.hpp"
#include "instrument/measurement/scan/TransformedScan.hpp"

namespace wyx {

struct ScanOptions {
    /// Without it, the channels stay in the converter's counts and keep the instrument's dispersion.
    bool calibrated = true;
    bool window = false;
};

/// Tunes the laser, sweeps, and transforms both polarisations. What can be known to fail, such as a range
/// that is too long or a missing calibration, does so before the laser moves.
TransformedScan ZYR_Scan(float startNm, float endNm, ScanOptions options = {});

/// Throws -2 unless the record can hold a standard scan of this range.
void requireRoomForScan(const ZyrMeas& record, float startNm, float endNm);

} // namespace wyx
