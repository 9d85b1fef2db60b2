#include "instrument/measurement/record/XUnits.hpp"

#include <kvmath/constants.hpp>

namespace wyx {
namespace {

constexpr float nsPerSecond = 1e9F;
constexpr float delayPerShownTime = 2.0F;

struct LengthUnit {
    float metres;
    float perMetre;
};

LengthUnit lengthUnit(std::uint8_t unit)
{
    switch (unit) {
    case WYX_UNIT_FT:
        return {0.3048F, 3.28084F};
    case WYX_UNIT_IN:
        return {0.0254F, 39.37008F};
    case WYX_UNIT_MM:
        return {0.001F, 1000.0F};
    default:
        return {1.0F, 1.0F};
    }
}

} // namespace

float metresPerUnit(std::uint8_t unit)
{
    return lengthUnit(unit).metres;
}

float unitsPerMetre(std::uint8_t unit)
{
    return lengthUnit(unit).perMetre;
}

float delayNsPerMetre(const MeasHeader& header)
{
    constexpr float secondsPerMetreInVacuum = 1 / kvmath::speedOfLight;
    return header.groupIndex * nsPerSecond * secondsPerMetreInVacuum * header.passes();
}

float toDelayNs(float x, std::uint8_t unit, const MeasHeader& header)
{
    return unit == WYX_UNIT_NS ? x * delayPerShownTime : x * metresPerUnit(unit) * delayNsPerMetre(header);
}

double unitsPerDelayNs(std::uint8_t unit, const MeasHeader& header)
{
    if (unit == WYX_UNIT_NS)
        return 1 / delayPerShownTime;
    constexpr double exactSpeedOfLight = 299792458.0; // an axis in double precision shows the difference
    const double metres = exactSpeedOfLight / (double{header.groupIndex} * nsPerSecond) / header.passes();
    return metres * unitsPerMetre(unit);
}

} // namespace wyx
