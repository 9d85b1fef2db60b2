// A simulated instrument with so short a trigger delay that a scan has only a few thousand samples.
#pragma once

#include "simulator/Setup.hpp"

namespace fuzz {

sim::Setup smallInstrument(sim::LaserType laser = sim::LaserType::newFocus);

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
