#include "simulator/LaserLink.hpp"

#include "simulator/Hardware.hpp"

namespace sim::link {
namespace {

/// The laser, once the instrument has done what fell due before this order.
Laser* linkedLaser()
{
    Hardware& present = hardware();
    present.fpga.catchUp();
    return present.setup.laser.type == LaserType::solvane ? &present.laser : nullptr;
}

} // namespace

bool switchLaser(bool on)
{
    Laser* laser = linkedLaser();
    return laser != nullptr && laser->adjust("LAZ", on ? 1 : 0);
}

bool setLaserPower(double powerMw)
{
    Laser* laser = linkedLaser();
    return laser != nullptr && laser->adjust("POW", powerMw);
}

bool setSweepRate(double nmPerSecond)
{
    Laser* laser = linkedLaser();
    return laser != nullptr && laser->adjust("SPD", nmPerSecond);
}

bool setSweepRange(double runUpNm, double stopNm, double triggerStartNm, double triggerEndNm)
{
    Laser* laser = linkedLaser();
    return laser != nullptr && laser->adjust("STR", runUpNm) && laser->adjust("STOP", stopNm) &&
           laser->adjust("STRIG", triggerStartNm) && laser->adjust("ETRIG", triggerEndNm);
}

bool startSweep()
{
    Laser* laser = linkedLaser();
    return laser != nullptr && laser->sweep();
}

void stopSweep()
{
    if (Laser* laser = linkedLaser())
        laser->stopSweep();
}

double triggerIntervalNs()
{
    Hardware& present = hardware();
    return present.setup.optics.triggerDelayNs / present.fpga.acquisition().decimation();
}

} // namespace sim::link
