#include "instrument/measurement/calibration/InternalStep.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/control/hardware/FrontEnd.hpp"
#include "instrument/measurement/calibration/CalibrationFile.hpp"
#include "instrument/measurement/curves/ReturnLoss.hpp"
#include "instrument/measurement/record/Slots.hpp"

#include <KvCore/ScopeExit.hpp>
#include <wyx/scan.h>
#include <wyx/wavelength_reference.h>

#include <cmath>

namespace wyx {
namespace {

constexpr kv::Origin origin{modules::calibration, "ZYR_Calibrate_step3"};

/// Leaves the scan in the reference slot.
void scanOpenPort(const CalRange& range)
{
    constexpr std::uint8_t highestGainStep = 4;
    kv::ScopeExit restoreGain(
        [earlier = setGainVectorIndex(highestGainStep)] { setGainVectorIndex(earlier); });
    std::uint8_t wavelengthCalFailed = 0;
    std::uint8_t overflow = 0;
    kv::throwIfFailed(acqZyrMeas_sgl(calibrationReferenceSlot(), range.startNm, range.endNm, WYX_REFLECTION,
                                     WYX_ACQUIRE_STANDARD, &wavelengthCalFailed, &overflow));
    restoreGain.finish();
    if (overflow != 0)
        kv::fail(
            origin, kv::status::failed,
            "The scan of the internal fibre is over range. Please disconnect the reference reflector and "
            "attempt the calibration again.");
}

InternalLevels readLevels(std::uint8_t slot)
{
    // Beyond the open port both channels see nothing but their own noise.
    constexpr float darkStartM = 4;
    constexpr float darkLengthM = 1;
    const float alignmentDb = loadedRecord(origin, slot).calcSPRatio(darkStartM, WYX_UNIT_M, darkLengthM).db;

    constexpr float fibreCentreM = -0.75F;
    constexpr float fibreLengthM = 0.5F;
    const double scatterDbPerM = getWlRefType() == WYX_WL_REF_1310 ? -71.5 : -73.5;
    const float measuredDb = calcSlotIntegratedPower(slot, fibreCentreM, WYX_UNIT_M, fibreLengthM).db;
    const double powerRatio = fibreLengthM * std::pow(10.0, (scatterDbPerM - measuredDb) / 10);
    return {alignmentDb, static_cast<float>(std::sqrt(powerRatio))};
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

InternalLevels scaleAndSave(Calibration& calibration)
{
    const CalCurves active = calCurves();
    kv::ScopeExit restoreActive([record = calRecord(), range = calCurveRange(),
                                 p = std::vector<float>(active.p.begin(), active.p.end()),
                                 s = std::vector<float>(active.s.begin(), active.s.end())] {
        calRecord() = record;
        setCalCurves(p, s, range);
    });

    activate(calibration);
    scanOpenPort(calibration.record);
    const InternalLevels levels = readLevels(calibrationReferenceSlot());
    Calibration finished = scaled(calibration, levels.scale);
    activate(finished);
    saveZYRcalData(finished);

    restoreActive.dismiss();
    calibration = std::move(finished);
    return levels;
}

} // namespace wyx
