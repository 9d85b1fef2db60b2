#include "instrument/measurement/calibration/InternalStep.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/measurement/curves/ReturnLoss.hpp"
#include "instrument/measurement/record/Slots.hpp"

#include <KvCore/ScopeExit.hpp>
#include <wyx/wavelength_reference.h>

#include <cmath>

namespace wyx {
namespace {

constexpr kv::Origin origin{modules::calibration, "ZYR_Calibrate_step3"};

InternalLevels measureOpenPort()
{
    // Beyond the open port both channels see nothing but their own noise.
    const AlignmentCheck alignment = measureAlignment();
    if (alignment.overflow)
        kv::fail(
            origin, kv::status::failed,
            "The scan of the internal fibre is over range. Please disconnect the reference reflector and "
            "attempt the calibration again.");

    constexpr float fibreCentreM = -0.75F;
    constexpr float fibreLengthM = 0.5F;
    const double scatterDbPerM = getWlRefType() == WYX_WL_REF_1310 ? -71.5 : -73.5;
    const float measuredDb =
        calcSlotIntegratedPower(calibrationReferenceSlot(), fibreCentreM, WYX_UNIT_M, fibreLengthM).db;
    const double powerRatio = fibreLengthM * std::pow(10.0, (scatterDbPerM - measuredDb) / 10);
    return {alignment, static_cast<float>(std::sqrt(powerRatio))};
}

Calibration scaled(Calibration calibration, float scale)
{
    for (std::vector<float>* curve : {&calibration.pCurve, &calibration.sCurve})
        for (float& gain : *curve)
            gain *= scale;
    if (!(scale > 0) || !calibration.hasFiniteCurves())
        kv::fail(origin, kv::status::failed, "The scan of the internal fibre gives no usable scale.");
    return calibration;
}

} // namespace

InternalLevels scaleAndActivate(Calibration& calibration)
{
    const CalCurves active = calCurves();
    kv::ScopeExit restoreActive([record = calRecord(), range = calCurveRange(),
                                 p = std::vector<float>(active.p.begin(), active.p.end()),
                                 s = std::vector<float>(active.s.begin(), active.s.end())] {
        calRecord() = record;
        setCalCurves(p, s, range);
    });

    activate(calibration);
    const InternalLevels levels = measureOpenPort();
    Calibration finished = scaled(calibration, levels.scale);
    activate(finished);

    restoreActive.dismiss();
    calibration = std::move(finished);
    return levels;
}

} // namespace wyx
