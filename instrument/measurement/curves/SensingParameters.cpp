/*
 * Keeps the one set of sensing parameters that all callers share, with the C functions that set
 * and read it. SetSensingParamsSimple confines the lengths, rounds gage and spacing to whole
 * samples of the sensing reference and derives the ratio, then both stores the results and hands
 * them back through its pointers. set_gagelength and SetSensingParamsAdvanced store what they are
 * given, and it is checked when a curve is calculated.
 */
#include "instrument/measurement/curves/SensingParameters.hpp"

#include "instrument/MeasurementSettings.hpp"
#include "instrument/measurement/curves/SensingReference.hpp"

#include <algorithm>
#include <cmath>

namespace wyx {
namespace {

constexpr float maxGageLengthCm = 10.0F;
constexpr float minSpacingsPerSensingLength = 2.0F;

struct LowerLimits {
    float gageLengthCm;
    float sensorSpacingCm;
};
constexpr LowerLimits standardLimits{0.03F, 0.015F};
constexpr LowerLimits longRangeLimits{0.8F, 0.4F};

/// At least one sample, which counts as that of a reflection in fibre of the current group index.
float inWholeSamplesOfReference(float lengthCm)
{
    const ZyrMeas* reference = findSensingReference();
    // Without a reference there is no sample length to round to, so the length stays as asked.
    if (reference == nullptr)
        return lengthCm;
    // One float above speedOfLightMPerNs, which the sensor grid divides by.
    constexpr float lightMPerNs = 0.29979247F;
    const float sampleCm = reference->header.timeStep() * lightMPerNs / (getGroupIndex() * 2) * cmPerMetre;
    // With a time step of 0.001 ns and a group index of 1.5 a sample is about 0.00999 cm, so 0.2
    // cm becomes 20 samples, or 0.19986 cm.
    return std::max(1.0F, std::trunc(lengthCm / sampleCm + 0.5F)) * sampleCm;
}

} // namespace

SensingParameters& sensingParameters()
{
    static SensingParameters parameters;
    return parameters;
}

} // namespace wyx

using namespace wyx;

extern "C" void set_gagelength(float gageLengthCm)
{
    // The ratio stays as it was, so the step between sensors grows and shrinks with the gage,
    // while the reported spacing doesn't follow.
    sensingParameters().gageLengthCm = gageLengthCm;
}

extern "C" float get_gagelength(void)
{
    return sensingParameters().gageLengthCm;
}

extern "C" void set_shift_resolution(float gageLengthCm)
{
    set_gagelength(gageLengthCm);
}

extern "C" float get_shift_resolution(void)
{
    return get_gagelength();
}

extern "C" float get_sensor_spacing(void)
{
    return sensingParameters().sensorSpacingCm;
}

extern "C" void SetSensingParamsSimple(float* gageLengthCm, float* sensorSpacingCm, float* sensingLengthM,
                                       float* ratio)
{
    SensingParameters& stored = sensingParameters();
    const LowerLimits& limits = settings().longRange ? longRangeLimits : standardLimits;

    // The limit comes first in std::max, which then gives it for a NaN too.
    const float gage =
        inWholeSamplesOfReference(std::min(std::max(limits.gageLengthCm, *gageLengthCm), maxGageLengthCm));
    // A sensing length shorter than the gage is raised to it. A NaN fails the comparison and so
    // gives the gage too.
    const float lengthM = gage < *sensingLengthM * cmPerMetre ? *sensingLengthM : gage * metresPerCm;
    const float lengthCm = lengthM * cmPerMetre;
    const float spacing =
        inWholeSamplesOfReference(std::min(std::max(limits.sensorSpacingCm, *sensorSpacingCm), lengthCm));
    // At least two spacings must fit in the sensing length: with a gage and a sensing length of 1
    // cm, a spacing of 0.8 cm is cut to 0.5 cm, and the ratio is 2.
    const float effectiveSpacing = std::min(spacing, lengthCm / minSpacingsPerSensingLength);

    *gageLengthCm = stored.gageLengthCm = gage;
    *sensingLengthM = stored.sensingLengthM = lengthM;
    // This is the spacing before that cut, so get_sensor_spacing may report more than the caller
    // gets back here.
    stored.sensorSpacingCm = spacing;
    *sensorSpacingCm = effectiveSpacing;
    *ratio = stored.gageToSpacingRatio = gage / effectiveSpacing;
}

// Nothing is checked here. ShiftWalk turns down an order or a trial count above its limits, and
// compares no gages at all for zero trials or a minimum quality that isn't above zero.
extern "C" void SetSensingParamsAdvanced(float minimumQuality, uint32_t spareOrder, uint32_t order,
                                         float offsetFactor, uint32_t chirpSpan, uint32_t trialCount)
{
    SensingParameters& stored = sensingParameters();
    stored.minimumQuality = minimumQuality;
    stored.spareOrder = spareOrder;
    stored.order = order;
    stored.offsetFactor = offsetFactor;
    stored.chirpSpan = chirpSpan;
    stored.trialCount = trialCount;
}

extern "C" void SetSensingParams(float* gageLengthCm, float* sensorSpacingCm, float* sensingLengthM,
                                 float minimumQuality, float* ratio, uint32_t spareOrder, uint32_t order,
                                 float offsetFactor, uint32_t chirpSpan, uint32_t trialCount)
{
    SetSensingParamsAdvanced(minimumQuality, spareOrder, order, offsetFactor, chirpSpan, trialCount);
    SetSensingParamsSimple(gageLengthCm, sensorSpacingCm, sensingLengthM, ratio);
}

extern "C" void GetSensingParams(float* gageLengthCm, float* sensorSpacingCm, float* sensingLengthM,
                                 float* ratio, float* minimumQuality, uint32_t* spareOrder, uint32_t* order,
                                 float* offsetFactor, uint32_t* chirpSpan, uint32_t* trialCount)
{
    const SensingParameters& stored = sensingParameters();
    *gageLengthCm = stored.gageLengthCm;
    *sensorSpacingCm = stored.sensorSpacingCm;
    *sensingLengthM = stored.sensingLengthM;
    *ratio = stored.gageToSpacingRatio;
    *minimumQuality = stored.minimumQuality;
    *spareOrder = stored.spareOrder;
    *order = stored.order;
    *offsetFactor = stored.offsetFactor;
    *chirpSpan = stored.chirpSpan;
    *trialCount = stored.trialCount;
}
