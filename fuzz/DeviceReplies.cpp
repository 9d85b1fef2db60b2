// The input's first byte picks a laser and its second something to do. The rest is a script that spoils the
// instrument's replies and data meanwhile (plugin/TamperedDevice.hpp).
#include "fuzz/plugin/TamperedDevice.hpp"
#include "fuzz/support/SmallInstrument.hpp"
#include "fuzz/support/Target.hpp"
#include "simulator/Instrument.hpp"

#include <wyx/configuration.h>
#include <wyx/hardware.h>
#include <wyx/laser.h>
#include <wyx/motors.h>
#include <wyx/profile.h>
#include <wyx/switches.h>

namespace {

using namespace fuzz;

// The caller has set the same script already, so the rehearsal meets the edits from the first one
// on. Only if it connects and loads a configuration that scansAreSmall accepts does the real start
// follow.
void startAndScan(sim::LaserType laser, Bytes script)
{
    // A rehearsal first. A lost connection leads to the virtual instrument, and a lost text to the default
    // configuration, and both fill hundreds of megabytes.
    if (initCypress() != 0) {
        // An empty script drops the edits that are left, so the second attempt at connecting meets
        // a device that answers honestly.
        usblink::tamper({});
        expect(initCypress() == 0, "a sound instrument connects, whatever went before");
        return;
    }
    if (LoadConfiguration() != 0 || !scansAreSmall())
        return;

    powerOn(smallInstrument(laser));
    // The rehearsal has used up some of the edits. Setting the script again puts it back to its
    // first edit, so that initialise() meets what the rehearsal met.
    usblink::tamper(script);
    if (initialise()) {
        getReadyToScan();
        scan();
    }
    powerOn(smallInstrument(laser));
    expect(initialise(), "a sound instrument starts, whatever went before");
}

void driveLaser()
{
    std::uint16_t ready = 0;
    IsLaserReady(&ready);
    setLaserState(1);
    setLaserPower(5);
    setWavelength_sgl(1547, 1549);
    setSweepState(1);
    pollLaser();
    setSweepState(0);
    std::vector<char> reply(WYX_LASER_REPLY_BYTES);
    sendNFMsg(0, 0, reply.data());
    sendNFTextMsg("ID?", reply.data());
    setLaserState(0);
    cleanupLaserHW();
}

void askAndMove()
{
    std::vector<char> text(WYX_VERSION_TEXT_BYTES);
    // One buffer takes both texts, since nothing here looks at them.
    getUSBversion(text.data(), text.data());
    getFGPAversion(text.data());
    GetConfigurationString(text.data(), WYX_VERSION_TEXT_BYTES);
    std::uint32_t seconds = 0;
    WarmUpTimeRemaining(60, &seconds);
    std::uint8_t value = 0;
    setSpinSwitchPos(1);
    getSpinSwitchPos(&value);
    MoveMotor(1, 0, 10, 0, &value, &value, &value);
}

// The last entry is the divisor in run() and has to stay last. The first has no case of its own
// there and is what the default label handles.
enum class Activity { start, driveLaser, askAndMove, scan, spotScan, count };

} // namespace

void fuzz::prepare()
{
    sim::setUp(smallInstrument());
    expect(initialise(), "the instrument starts");
}

void fuzz::run(Bytes input)
{
    // Two bytes are enough. They leave an empty script, with which the transfers pass unchanged.
    if (input.size() < 2)
        return;
    const sim::LaserType laser = laserOf(input[0]);
    // The remainder makes every byte a valid choice: 7 % 5 is 2, which is askAndMove.
    const auto activity = static_cast<Activity>(input[1] % static_cast<int>(Activity::count));
    const Bytes script = input.subspan(2);

    powerOn(smallInstrument(laser));
    // This comes before the script is set, so that the edits are spent on the scan and not on
    // getting ready for it.
    if (activity == Activity::scan || activity == Activity::spotScan)
        getReadyToScan();
    spoilLaserLibrary(input[0]);
    usblink::tamper(script);
    switch (activity) {
    case Activity::driveLaser:
        driveLaser();
        break;
    case Activity::askAndMove:
        askAndMove();
        break;
    case Activity::scan:
        scan();
        break;
    case Activity::spotScan:
        spotScan();
        break;
    default:
        startAndScan(laser, script);
    }
}
