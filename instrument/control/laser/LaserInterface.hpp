// What a sweep asks of the registered laser, beyond the exports of <wyx/laser.h>.
//
// The three steps give the driver's status, or -2 when there is no driver. What a laser itself reports is
// thrown, so that its text reaches the user.
#pragma once

#include <wyx/laser.h>

#include <cstdint>

namespace wyx {

/// Sets the laser's range and speed for a sweep over this many samples, down from a position
/// (numeric/Units.hpp). Only the Solvane library reads the option.
[[nodiscard]] int setupLaser(float firstPosition, std::uint32_t sampleCount, int option);

[[nodiscard]] int sweepLaser();

/// Takes the laser back to the start of its range. This never throws and leaves the error text alone, so it
/// is safe on the way out of a failure.
int resetLaser() noexcept;

/// Stops a sweep that the laser may have begun, where its driver can. Like resetLaser, it never throws and
/// leaves the error text alone.
void stopLaserSweep() noexcept;

/// Whether a real driver was registered on an instrument that has an auxiliary interferometer.
bool getLaserAuxFlag();

/// Whether a driver is registered: all of them ask for the gas-cell calibration of the wavelength.
bool getLaserWlCalFlag();

} // namespace wyx
