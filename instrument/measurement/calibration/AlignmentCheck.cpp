/*
 * Measures how far S and P are out of balance and compares that with a limit. measureAlignment
 * scans into the reference record in standard mode at the highest gain step, then reads the ratio
 * from a window that starts at 4 m and is 1 m wide. CheckAlignment reduces the result to a yes or
 * no.
 */
#include "instrument/measurement/calibration/AlignmentCheck.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/MeasurementSettings.hpp"
#include "instrument/control/hardware/FrontEnd.hpp"
#include "instrument/control/profile/ProfileRecord.hpp"
#include "instrument/measurement/calibration/StandardMode.hpp"
#include "instrument/measurement/record/CalRange.hpp"
#include "instrument/measurement/record/Slots.hpp"

#include <wyx/optics_alignment.h>
#include <wyx/scan.h>

namespace wyx {
namespace {

constexpr std::uint8_t highestGainStep = ProfileRecord::gainStepCount - 1;
constexpr float windowStartM = 4;
constexpr float windowWidthM = 1;
constexpr float factorLimitDb = 3.5F;

/// Gives whether S or P was over range.
bool scanIntoReference()
{
    std::uint8_t wavelengthCalFailed = 0;
    std::uint8_t overflow = 0;
    kv::throwIfFailed(acqZyrMeas_sgl(calibrationReferenceSlot(), calRecord().startNm, calRecord().endNm,
                                     WYX_REFLECTION, WYX_ACQUIRE_STANDARD, &wavelengthCalFailed, &overflow));
    return overflow != 0;
}

} // namespace

// Judges the factor alone. A NaN compares as false, so a scan that didn't reach the window doesn't
// pass.
bool AlignmentCheck::passed() const
{
    return factorDb < factorLimitDb;
}

AlignmentCheck measureAlignment()
{
    const bool overflow =
        inStandardMode(settings().longRange, [] { return atGainStep(highestGainStep, scanIntoReference); });
    // Fetched after the scan, which is what fills this slot.
    const ZyrMeas& reference = loadedRecord(modules::calibration, calibrationReferenceSlot());
    return {reference.calcSPRatio(windowStartM, WYX_UNIT_M, windowWidthM).db, overflow};
}

} // namespace wyx

// The answer is set to 0 first, so it stays 0 when the measurement throws.
extern "C" int CheckAlignment(uint8_t* aligned)
{
    *aligned = 0;
    return kv::guarded([&] { *aligned = wyx::measureAlignment().passed(); });
}
