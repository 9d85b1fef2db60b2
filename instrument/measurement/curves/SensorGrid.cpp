/*
 * Converts lengths of fibre to samples of one measurement, by its own time step, group index and
 * passes. layOutSensors cuts gage and step to whole samples and fails if either comes to none,
 * while res_cm_to_step_and_width keeps fractions and gives zeros for an empty slot.
 */
#include "instrument/measurement/curves/SensorGrid.hpp"

#include "instrument/measurement/curves/SensingParameters.hpp"
#include "instrument/measurement/record/Slots.hpp"
#include "instrument/numeric/Units.hpp"

#include <KvCore/Truncate.hpp>

#include <algorithm>

namespace wyx {
namespace {

/// A length that was set in whole samples must not lose one of them to rounding on its way back.
constexpr double roundingAllowance = 1 + 1e-6;

float sampleLengthM(const MeasHeader& header)
{
    return header.timeStep() * speedOfLightMPerNs / (header.groupIndex * header.passes());
}

std::uint32_t wholeSamples(const kv::Origin& origin, const char* setting, float samples)
{
    // 19.99999 samples still give 20. A value that can't be converted becomes 0 and fails like one
    // below a sample.
    const std::uint32_t whole = kv::truncateChecked<std::uint32_t>(samples * roundingAllowance).value_or(0);
    if (whole == 0)
        kv::fail(origin, kv::status::failed, "The ", setting, " does not suit this measurement: it comes to ",
                 samples, " samples.");
    return whole;
}

} // namespace

SensorGrid layOutSensors(const kv::Origin& origin, const MeasHeader& header, std::uint32_t sampleCount)
{
    const SensingParameters& parameters = sensingParameters();
    const float exactGage = parameters.gageLengthCm / sampleLengthM(header) * metresPerCm;
    const std::uint32_t gage = wholeSamples(origin, "gage length", exactGage);
    const std::uint32_t step =
        wholeSamples(origin, "sensor spacing", exactGage / parameters.gageToSpacingRatio);
    // An exact gage of 20.4 and a ratio of 3 give a gage of 20 and a step of 6, so 100 samples
    // have 100 / 6 + 1 = 17 sensors. The minimum takes effect at a step of 1, and for an empty
    // stretch.
    return {exactGage, gage, step, std::min(sampleCount / step + 1, sampleCount)};
}

} // namespace wyx

using namespace wyx;

extern "C" void res_cm_to_step_and_width(uint8_t slot, double resolutionCm, double factor, double* step,
                                         double* width)
{
    const ZyrMeas* record = getZyrMeas(slot);
    const bool loaded = record != nullptr && record->isLoaded();
    *step = loaded ? resolutionCm / cmPerMetre / sampleLengthM(record->header) : 0;
    *width = loaded ? *step * factor : 0;
}
