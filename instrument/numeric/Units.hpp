// Wavelengths, optical frequencies and levels. Lengths along a measurement's fibre are in record/XUnits.hpp.
//
// A position counts trigger periods from zero optical frequency: it is a frequency in GHz times the trigger
// delay in ns, and falls by one with each sample of a sweep.
#pragma once

#include <kvmath/constants.hpp>
#include <kvmath/units.hpp>

#include <cmath>
#include <concepts>

namespace wyx {

inline constexpr float speedOfLightMPerNs = 0.29979244F;

/// A wavelength's position is this over the wavelength in nm, and the other way round.
constexpr double positionScale(double triggerDelayNs)
{
    return triggerDelayNs * kvmath::speedOfLight;
}

/// Of a narrow span around a wavelength.
inline float spanInGhz(float spanNm, float atNm)
{
    float spanGhz = 0;
    kvmath::convertRange_nmToGhz(spanNm, atNm, &spanGhz);
    return spanGhz;
}

/// Of a power or a ratio of powers, worked out in that value's precision.
template <std::floating_point Real>
float decibels(Real power)
{
    return static_cast<float>(10 * std::log10(power));
}

} // namespace wyx
