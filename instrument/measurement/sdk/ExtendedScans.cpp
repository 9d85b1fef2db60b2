// The long-range and spot scans of the simplified interface.
#include <wyx/sdk.h>

#include "instrument/control/profile/ProfileRecord.hpp"
#include "instrument/measurement/record/Slots.hpp"
#include "instrument/measurement/scan/LongRangeGrid.hpp"

#include <KvCore/ScopeExit.hpp>
#include <wyx/instrument.h>
#include <wyx/scan.h>
#include <wyx/spot_scan.h>

#include <cmath>

namespace wyx {
namespace {

/// A host asks in standard mode, whose sweep rate may be another.
float extendedSpanNm()
{
    return longRangeSpanNm(profile().extendedSweepRateNmPerS);
}

/// Runs the scan, which returns a status, with the instrument in long-range mode.
template <class Scan>
int scanInLongRangeMode(std::uint8_t slot, float dutLengthM, Scan scan)
{
    return kv::guarded([&] {
        // As with any scan, a failure must not leave the last measurement to be taken for this one.
        if (ZyrMeas* record = getZyrMeas(slot))
            record->reset();

        // The host has no call of its own for the way back, so one lost command shall not strand it.
        kv::ScopeExit restoreMode(
            [] { return SetToStandardMode() == kv::status::ok ? kv::status::ok : SetToStandardMode(); });
        kv::throwIfFailed(SetToLongRangeMode());
        SetDutLength(dutLengthM);
        kv::throwIfFailed(scan());
        restoreMode.finish();
    });
}

} // namespace
} // namespace wyx

using namespace wyx;

extern "C" int ZYRSDK_SpotScan(uint8_t slot, float startNm, float endNm, float position, uint8_t unit,
                               uint8_t* wavelengthCalFailed, uint8_t* overflow)
{
    return ZYR_SpotScan(0, slot, WYX_REFLECTION, startNm, endNm, position, unit, 0, wavelengthCalFailed,
                        overflow);
}

extern "C" int ZYRSDK_GetWLRangeExtended(float* spanNm)
{
    *spanNm = kv::noResult<float>;
    return kv::guarded([&] { *spanNm = extendedSpanNm(); });
}

extern "C" int ZYRSDK_GetExtendedSpotScanRanges(float* spansNm, uint32_t* spanCount)
{
    *spanCount = 0;
    return kv::guarded([&] {
        for (int doublings = 0; doublings < ZYRSDK_EXTENDED_SPOT_SPANS; ++doublings)
            spansNm[doublings] = std::ldexp(extendedSpanNm(), doublings);
        *spanCount = ZYRSDK_EXTENDED_SPOT_SPANS;
    });
}

extern "C" int ZYRSDK_AcquireExtended(uint8_t slot, float centreNm, float dutLengthM,
                                      uint8_t* wavelengthCalFailed, uint8_t* overflow)
{
    *wavelengthCalFailed = *overflow = 0;
    return scanInLongRangeMode(slot, dutLengthM, [&] {
        const float halfSpanNm = extendedSpanNm() / 2;
        return acqZyrMeas_sgl(slot, centreNm - halfSpanNm, centreNm + halfSpanNm, WYX_REFLECTION,
                              WYX_ACQUIRE_LONG_RANGE, wavelengthCalFailed, overflow);
    });
}

extern "C" int ZYRSDK_SpotScanExtended(uint8_t slot, float startNm, float endNm, float position, uint8_t unit,
                                       float dutLengthM, uint8_t* wavelengthCalFailed, uint8_t* overflow)
{
    *wavelengthCalFailed = *overflow = 0;
    return scanInLongRangeMode(slot, dutLengthM, [&] {
        return ZYR_SpotScan(0, slot, WYX_REFLECTION, startNm, endNm, position, unit, 1, wavelengthCalFailed,
                            overflow);
    });
}
