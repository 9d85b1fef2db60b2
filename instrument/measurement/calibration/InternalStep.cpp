#include "instrument/measurement/calibration/InternalStep.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/measurement/calibration/ReflectorFitness.hpp"
#include "instrument/measurement/curves/ReturnLoss.hpp"
#include "instrument/measurement/record/Slots.hpp"
#include "instrument/measurement/scan/AuxCorrection.hpp"
#include "instrument/numeric/Units.hpp"

#include <KvCore/ScopeExit.hpp>
#include <KvCore/Text.hpp>
#include <wyx/wavelength_reference.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace wyx {
namespace {

constexpr kv::Origin origin{modules::calibration, "ZYR_Calibrate_step3"};

/// The scatter of the internal fibre, summed over its stretch. A floor that lies 16.3 dB below it adds 0.1
/// dB, and one that is any nearer, as when the fibre is broken or the receiver deaf, would scale the curves
/// to the floor instead. A fibre that is still connected scatters where the floor is taken, and is refused
/// too: nothing else tells it from a broken one.
RangeLevel measureInternalFibre(float centreM, float lengthM)
{
    constexpr float darkCentreM = 4.5F; // where the alignment check, too, sees nothing but noise
    constexpr float darkLengthM = 1;
    constexpr float leastAboveFloorDb = 16.3F;

    const std::uint8_t slot = calibrationReferenceSlot();
    const RangeLevel floor =
        loadedRecord(origin, slot).calcIntegratedPower(darkCentreM, WYX_UNIT_M, darkLengthM);
    const RangeLevel fibre = calcSlotIntegratedPower(slot, centreM, WYX_UNIT_M, lengthM);
    // A trace that ends before the dark stretch can't be judged.
    if (floor.range.count == 0)
        return fibre;
    const double aboveFloorDb =
        fibre.db - floor.db - decibels(static_cast<double>(fibre.range.count) / floor.range.count);
    if (!(aboveFloorDb >= leastAboveFloorDb))
        kv::fail(
            origin, kv::status::failed, "The scatter of the internal fibre lies only ",
            kv::formatText("%.1f", aboveFloorDb),
            " dB above the noise floor 4 to 5 m beyond the port, too little to set the instrument's level "
            "by. Please disconnect everything from the instrument, check it and attempt the calibration "
            "again.");
    return fibre;
}

/// The fibre's scatter sets the level of the whole calibration. The correction of the laser's phase noise
/// leaves that level too high by the square of the error that it took out, and a calibration scaled by it too
/// low. Gains that ripple weigh the fibre's speckle unevenly, which moves the level either way, by their rms
/// ripple over the root of the stretch's points in the rms. With what the scans of the reflector cost each
/// polarisation, that may not take a later return loss beyond what a calibration may cost it.
void checkLevel(SampleRange fibre, const LaterErrors& reflectorErrors)
{
    double raisedDb = 0;
    if (auxCorrectionEnabled()) {
        const double timeStepNs = loadedRecord(origin, calibrationReferenceSlot()).header.timeStepNs;
        const double centreNs = (fibre.first + 0.5 * fibre.count) * timeStepNs;
        raisedDb = decibels(1 + correctedPhaseErrorPowerAt(centreNs));
    }
    const double unevenDb = decibels(1 + reflectorErrors.fibreRipple / std::sqrt(std::max(fibre.count, 1U)));
    const double laterErrorDb = reflectorErrors.worstDb(-raisedDb) + unevenDb;
    if (!(laterErrorDb <= largestLaterErrorDb)) {
        const std::string correction =
            raisedDb > 0
                ? "The correction of the laser's phase noise raises the level of the internal fibre by " +
                      kv::formatText("%.2f", raisedDb) + " dB, and the ripple of the new curves"
                : "The ripple of the new curves";
        kv::fail(origin, kv::status::failed, correction, " makes that level uncertain by ",
                 kv::formatText("%.2f", unevenDb),
                 " dB. With what the scans of the reference reflector showed, ",
                 "later return losses would read up to ", kv::formatText("%.2f", laterErrorDb),
                 " dB off. The laser may be noisy. Please attempt the calibration again.");
    }
}

InternalLevels measureOpenPort(const LaterErrors& reflectorErrors)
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
    const RangeLevel measured = measureInternalFibre(fibreCentreM, fibreLengthM);
    checkLevel(measured.range, reflectorErrors);
    const double powerRatio = fibreLengthM * std::pow(10.0, (scatterDbPerM - measured.db) / 10);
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
    const InternalLevels levels = measureOpenPort(calibration.laterErrors);
    Calibration finished = scaled(calibration, levels.scale);
    activate(finished);

    restoreActive.dismiss();
    calibration = std::move(finished);
    return levels;
}

} // namespace wyx
