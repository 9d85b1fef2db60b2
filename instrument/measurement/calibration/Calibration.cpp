/*
 * Judges calibrations and makes one the active one, by handing its curves to setCalCurves and
 * copying part of its range into the calibration record.
 */
#include "instrument/measurement/calibration/Calibration.hpp"

#include <wyx/profile.h>

#include <algorithm>
#include <cmath>

namespace wyx {

// With 0.2 dB for P, -0.3 dB for S and a level of -0.1 dB, the result is 0.4. The test for finite
// values is needed because std::max could drop a NaN.
double LaterErrors::worstDb(double levelDb) const
{
    if (!(std::isfinite(pDb) && std::isfinite(sDb)))
        return INFINITY;
    return std::max(std::abs(pDb + levelDb), std::abs(sDb + levelDb));
}

// Empty curves pass, so a caller has to check the length separately.
bool Calibration::hasFiniteCurves() const
{
    const auto isFinite = [](float gain) { return std::isfinite(gain); };
    return std::ranges::all_of(pCurve, isFinite) && std::ranges::all_of(sCurve, isFinite);
}

bool startsInBand(const CalRange& record)
{
    return record.startNm >= CfgGetStartWL() && record.startNm <= CfgGetEndWL();
}

void activate(const Calibration& calibration)
{
    // The decimation may have changed since the curves were measured.
    CalRange source = calibration.record;
    source.pointCount = source.countSweepSamples();
    // Comes before any write to the record, because it may throw and the record must then be
    // unchanged.
    setCalCurves(calibration.pCurve, calibration.sCurve, source);

    CalRange& record = calRecord();
    record.startNm = source.startNm;
    record.endNm = source.endNm;
    record.pointCount = source.pointCount;
    record.type = source.type;
    record.time = source.time;
    record.fileValues = source.fileValues;
}

} // namespace wyx
