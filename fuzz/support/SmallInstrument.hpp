// A simulated instrument with so short a trigger delay that a scan has only a few thousand samples.
#pragma once

#include "simulator/Setup.hpp"

#include <array>
#include <cstdint>

namespace fuzz {

/// Every laser that a target tries. The input's first byte picks one.
inline constexpr std::array lasers{sim::LaserType::newFocus, sim::LaserType::vexa, sim::LaserType::tarsel,
                                   sim::LaserType::solvane};

inline sim::LaserType laserOf(std::uint8_t choice)
{
    return lasers[choice % lasers.size()];
}

/// The Solvane laser answers through its library, not the instrument: the rest of the laser's byte names an
/// entry of that library that fails once, or none.
void spoilLaserLibrary(std::uint8_t choice);

sim::Setup smallInstrument(sim::LaserType laser = sim::LaserType::newFocus);

/// A new instrument with a sound device, and all of an initialisation but the storage, which takes longer
/// than everything else here.
void powerOn(const sim::Setup& setup);

/// The laser on, and a flat calibration active.
void getReadyToScan();

/// Initialises the instrument that is there. False when that fails, or ends on the virtual instrument.
bool initialise();

/// Whether the configuration in force keeps the storage, and with it every scan, small.
bool scansAreSmall();

/// Makes a calibration with flat curves the active one.
void calibrateFlat();

/// Each measures into slot 0, and gives the status.
int scan();
int spotScan();

} // namespace fuzz
