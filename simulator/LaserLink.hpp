// The link by which a laser's own library drives it, past the instrument's serial port. Only the Solvane
// laser has one: for any other, each order is turned down.
#pragma once

#include <kv_api.h>

namespace sim::link {

// Each gives false where the laser turns the order down.

KV_API bool switchLaser(bool on);
KV_API bool setLaserPower(double powerMw);
KV_API bool setSweepRate(double nmPerSecond);

/// The laser runs up from the first wavelength, samples from the third to the fourth, and slows down to
/// rest at the second.
KV_API bool setSweepRange(double runUpNm, double stopNm, double triggerStartNm, double triggerEndNm);

KV_API bool startSweep();
KV_API void stopSweep();

/// The time between two triggers of the sampling clock, as the FPGA's decimation leaves it: what a library
/// needs to turn positions into wavelengths.
KV_API double triggerIntervalNs();

} // namespace sim::link
