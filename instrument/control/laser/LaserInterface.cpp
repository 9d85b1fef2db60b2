/*
 * Holds the table of the one registered laser driver and passes the exported calls and the steps
 * of a sweep on to it. setLaserType fills the table through registerDriver, and until that has
 * succeeded its entries are null, which is checked before an entry is called. The exports that
 * drive the laser run inside kv::guarded, while setupLaser and sweepLaser let a driver's
 * exceptions through to the sweep. The driver, the chosen type, the last status and the on/off
 * state live in one static object that all of them share. At unload the driver's clean-up runs and
 * the table is emptied.
 */
#include "instrument/control/laser/LaserInterface.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/control/hardware/Leds.hpp"
#include "instrument/control/laser/LaserDriver.hpp"
#include "instrument/control/laser/SweepRange.hpp"

#include <wyx/laser.hpp>
#include <wyx/profile.h>

#include <KvCore/ScopeExit.hpp>

#include <array>

namespace wyx {
namespace {

constexpr const char* unsupportedLaser = "The laser type specified is invalid.  The laser is not supported.";

/// Nothing in here has a destructor, so it is still whole when the clean-up runs at unload.
struct Laser {
    LaserDriver driver;
    bool auxDelayFlag = false;
    // Written by registration failures, switching, the ready check and polling. It outlives the
    // call because switchLaser and pollLaser fall back on it when no driver is registered.
    int lastStatus = kv::status::ok;
    // The last state that switchLaser brought about without an error. A failed attempt leaves it
    // unchanged, so it isn't necessarily what the laser is doing.
    std::uint8_t laserState = 0;
    std::uint8_t laserType = WYX_LASER_NONE;
};

// Constant initialisation makes this usable before any dynamic initialisation runs, such as that
// of cleanupReference below.
constinit Laser laser;

bool isRegistered()
{
    // Any entry that every working driver fills would do for this test. The last two of the table
    // wouldn't, as a driver may leave them null.
    return laser.driver.cleanup != nullptr;
}

// Lets a host without a laser go through the normal calls with success. getIDN and setSweepRate
// stay null, so getLaserIDN and Slv_setSweepRate still fail.
LaserDriver idleDriver()
{
    return {.isReady = alwaysReady,
            .setWavelength = doNothing,
            .setWLwithoutDacExtend = doNothing,
            .setState = doNothing,
            .setPower = doNothing,
            .setSweepState = doNothing,
            .setup = doNothing,
            .sweep = doNothing,
            .reset = doNothing,
            .cleanup = doNothing,
            .poll = doNothing};
}

// Indexed by the laser type, so the order must match the WYX_LASER constants. The null entry can't
// be called, which is why setLaserType turns the reserved type away before registerDriver looks
// here.
constexpr std::array<LaserDriver (*)(), WYX_LASER_NONE_2 + 1> driversByType{
    idleDriver, newFocusDriver, nullptr, solvaneDriver, vexaDriver, tarselDriver, idleDriver};

void cleanUpAtUnload()
{
    if (isRegistered())
        cleanupLaserHW();
    // This makes a second run harmless. With the Solvane library loaded, both the local static
    // below and cleanupReference lead here, and the later one finds nothing registered.
    laser.driver = {};
}

const kv::CountedInit cleanupReference{__AutoInitLaserCleanup_Count(), nullptr, cleanUpAtUnload};

// A process destroys its static objects in reverse order, so those of a library that we loaded go before the
// reference above. An object made after that loading goes earlier still.
void cleanUpAheadOfLoadedLibrary()
{
    // Being local, the object is made at the first call, after the library was loaded, and that
    // fixes its place in the order of destruction. Later registrations don't make another.
    static const kv::ScopeExit atUnload{cleanUpAtUnload};
}

void registerDriver(const kv::Origin& origin, std::uint8_t type)
{
    // The old table goes first, so a driver function that throws or returns an empty table leaves
    // no laser registered instead of the previous one.
    laser.driver = {};
    laser.auxDelayFlag = false;
    forgetHeldRange();

    laser.driver = driversByType[type]();
    if (!isRegistered()) {
        // Without a driver, switching the laser on must not seem to succeed, nor switching off an earlier one
        // that may well be on.
        laser.lastStatus = kv::status::failed;
        kv::fail(origin, kv::status::failed, "Failed to register laser");
    }
    // Both idle types share idleDriver, so comparing the function excludes them together, and the
    // configuration is read only for a real laser.
    laser.auxDelayFlag = driversByType[type] != idleDriver && CfgGetAuxDelay() != 0;
    if (type == WYX_LASER_SOLVANE)
        cleanUpAheadOfLoadedLibrary();
}

/// The body of an export that only hands over to the driver.
template <class Entry, class... Arguments>
int handOver(const kv::Origin& origin, Entry entry, Arguments... arguments)
{
    return kv::guarded([&] {
        // The check is inside the guarded body, so the exception from kv::fail ends as a status
        // and doesn't cross the C interface.
        if (entry == nullptr)
            kv::fail(origin, kv::status::failed, unsupportedLaser);
        return entry(arguments...);
    });
}

/// The same for a step of a sweep, whose caller words the failure itself.
template <class Entry, class... Arguments>
int runStep(const kv::Origin& origin, Entry entry, Arguments... arguments)
{
    // Unlike handOver, this has no guard: an exception from the driver passes to the caller, and a
    // missing entry is only logged and returned as a status.
    if (entry != nullptr)
        return entry(arguments...);
    kv::logError(origin, unsupportedLaser);
    return kv::status::failed;
}

void switchLaser(std::uint8_t on)
{
    // Without a driver, the outcome depends on what was kept. After a failed registration the kept
    // status is thrown again with its text, while a kept success lets the new state be recorded
    // with no laser behind it.
    if (isRegistered())
        laser.lastStatus = laser.driver.setState(on);
    else if (laser.lastStatus != kv::status::ok)
        kv::setErrorText(unsupportedLaser);
    kv::throwIfFailed(laser.lastStatus);
    laser.laserState = on;
}

} // namespace

int setupLaser(float firstPosition, std::uint32_t sampleCount, int option)
{
    return runStep(modules::laserInterface, laser.driver.setup, firstPosition, sampleCount, option);
}

int sweepLaser()
{
    return runStep(modules::laserInterface, laser.driver.sweep);
}

int resetLaser() noexcept
{
    const kv::Origin origin{modules::laserInterface};
    return kv::guardedQuietly([&] { return runStep(origin, laser.driver.reset); });
}

void stopLaserSweep() noexcept
{
    const kv::Origin origin{modules::laserInterface};
    kv::guardedQuietly([&] { return runStep(origin, laser.driver.setSweepState, sweepState::aborted); });
}

bool getLaserAuxFlag()
{
    return laser.auxDelayFlag;
}

bool getLaserWlCalFlag()
{
    return isRegistered();
}

unsigned& __AutoInitLaserCleanup_Count()
{
    static unsigned count = 0;
    return count;
}

} // namespace wyx

using namespace wyx;

extern "C" int setLaserType(uint8_t type)
{
    const kv::Origin origin{modules::laserInterface};
    return kv::guarded([&] {
        if (type >= driversByType.size())
            kv::fail(origin, kv::status::failed, unsupportedLaser);
        // Stored before registration is tried, so getLaserType reports the type asked for even
        // when its driver failed to register. A type outside the table is turned away earlier and
        // changes nothing.
        laser.laserType = type;
        if (type == WYX_LASER_RESERVED)
            return kv::refuse(kv::status::internalError, unsupportedLaser);
        registerDriver(origin, type);
        return kv::status::ok;
    });
}

extern "C" uint8_t getLaserType()
{
    return laser.laserType;
}

extern "C" int IsLaserReady(uint16_t* ready)
{
    const kv::Origin origin{modules::laserInterface};
    laser.lastStatus = kv::status::ok;
    *ready = 1;
    return kv::guarded([&] {
        if (!isRegistered())
            kv::fail(origin, kv::status::failed, unsupportedLaser);
        laser.lastStatus = laser.driver.isReady(ready);
        if (laser.lastStatus != kv::status::ok)
            kv::fail(origin, kv::status::failed, "Laser is not responding");
    });
}

extern "C" int setLaserState(uint8_t on)
{
    return kv::guarded([&] {
        // The LED warns of light. A laser that failed to come on may shine, as may one that failed to go off.
        kv::ScopeExit lightAnyway([&] {
            if (on != 0)
                SetLaserStateIndicator(on);
        });
        // When this throws, the guard above lights the LED for a laser being switched on and
        // leaves it as it was for one being switched off. On success the guard is dismissed first,
        // so the LED is set just once.
        switchLaser(on);
        lightAnyway.dismiss();
        SetLaserStateIndicator(on);
    });
}

extern "C" uint8_t getLaserState()
{
    return laser.laserState;
}

extern "C" int setLaserPower(float powerMw)
{
    return handOver(modules::laserInterface, laser.driver.setPower, powerMw);
}

extern "C" int setWavelength_sgl(float startNm, float endNm)
{
    // Only this export adjusts the range before the driver sees it. setWLwithoutDacExtend hands
    // over the host's values as they are.
    const SweepRange range = withMinimumSpan({startNm, endNm});
    return handOver(modules::laserInterface, laser.driver.setWavelength, range.startNm, range.endNm);
}

extern "C" int setWLwithoutDacExtend(float startNm, float endNm)
{
    return handOver(modules::laserInterface, laser.driver.setWLwithoutDacExtend, startNm, endNm);
}

extern "C" int setSweepState(int state)
{
    return handOver(modules::laserInterface, laser.driver.setSweepState, state);
}

extern "C" int pollLaser()
{
    // The driver's value is returned as it comes and also kept. For the New Focus it is 1 when the
    // last operation is complete and 0 when it isn't, so it can't be read as a plain status.
    return kv::guarded([] {
        if (isRegistered())
            laser.lastStatus = laser.driver.poll();
        return laser.lastStatus;
    });
}

extern "C" int cleanupLaserHW()
{
    // The table stays filled after this, so the driver can still be called. Only cleanUpAtUnload
    // and a new registration empty it.
    return handOver(modules::laserInterface, laser.driver.cleanup);
}

extern "C" int getLaserIDN(char* buffer)
{
    return handOver(modules::laserInterface, laser.driver.getIDN, buffer);
}

extern "C" int Slv_setSweepRate(float rateNmPerS)
{
    return handOver(modules::laserInterface, laser.driver.setSweepRate, rateNmPerS);
}
