// Wavelengths are in nm, optical frequencies in GHz and delays in ns, so delay x frequency is a phase in
// turns.
#pragma once

#include "simulator/Setup.hpp"

#include <cmath>
#include <numbers>

namespace sim {

inline constexpr double lightSpeed = 299792458; // nm x GHz
inline constexpr double twoPi = 2 * std::numbers::pi;
inline constexpr double nominalPowerMw = 8;

constexpr double centreNm(Band band)
{
    return band == Band::nm1310 ? 1310 : 1550;
}

constexpr double centreGhz(Band band)
{
    return lightSpeed / centreNm(band);
}

constexpr double ghzPerNm(double wavelengthNm)
{
    return lightSpeed / (wavelengthNm * wavelengthNm);
}

inline double amplitudeOfDb(double powerDb)
{
    return std::pow(10, powerDb / 20);
}

/// With its zeros at the whole numbers.
inline double sinc(double x)
{
    return x == 0 ? 1 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
}

} // namespace sim
