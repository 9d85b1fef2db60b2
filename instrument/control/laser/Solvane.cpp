// The binding to the library that comes with the Solvane laser.
#include "instrument/LogModules.hpp"
#include "instrument/control/hardware/Connection.hpp"
#include "instrument/control/laser/LaserDriver.hpp"
#include "instrument/control/laser/SweepRange.hpp"

#include <wyx/profile.h>

#include <KvCore/Guard.hpp>
#include <KvCore/platform/Library.hpp>
#include <KvCore/platform/Paths.hpp>

namespace wyx {
namespace {

constexpr const char* fileName = "libSolvane.so";
constexpr kv::Origin registration{modules::laserInterface, "setLaserType"};

// These signatures must match the library's functions exactly. bindEntries casts each address to
// the type of its field, and neither compiler nor loader can check that.
struct Entries {
    int (*init)();
    int (*cleanup)();
    int (*isReady)(std::uint16_t* ready);
    int (*reset)();
    int (*poll)();
    int (*setPower)(float powerMw);
    int (*setState)(std::uint8_t on);
    int (*setSweepState)(int state);
    int (*setWavelength)(double motionStartNm, double motionEndNm, double startNm, double endNm);
    int (*setup)(float firstPosition, std::uint32_t sampleCount, int option);
    int (*sweep)();
    int (*setSweepRate)(float rateNmPerS);
    int (*setConfigPower)(float powerMw);
};

// Filled by bindEntries and read at each call. A binding that stops halfway leaves some entries
// set, which does no harm because solvaneDriver then returns an empty table.
constinit Entries entries{};

// The loader's own search goes first. The second try looks in the parent of the directory that
// getLibraryDirectory names.
std::optional<kv::LibraryHandle> findLibrary()
{
    if (auto library = kv::tryLoadLibrary(fileName))
        return library;
    return kv::tryLoadLibrary(kv::joinPath(kv::joinPath(getLibraryDirectory(), ".."), fileName));
}

bool bindEntries(const kv::LibraryHandle& library)
{
    const auto bind = [&]<class Entry>(Entry& entry, const char* name) {
        entry = reinterpret_cast<Entry>(kv::findLibraryFunction(library, name));
        if (entry == nullptr)
            kv::logError(registration, "The laser library \"", library.path, "\" lacks \"", name, "\".");
        return entry != nullptr;
    };
    // The chain stops at the first function that is missing, so the log names that one and not any
    // others that may be lacking too.
    return bind(entries.init, "InitSLV1200") && bind(entries.cleanup, "cleanupSLV1200") &&
           bind(entries.isReady, "IsReadySLV1200") && bind(entries.reset, "resetSLV1200") &&
           bind(entries.poll, "pollSLV1200") && bind(entries.setPower, "setPowerSLV1200") &&
           bind(entries.setState, "setStateSLV1200") && bind(entries.setSweepState, "setSweepStateSLV1200") &&
           bind(entries.setWavelength, "setWavelengthSLV1200") && bind(entries.setup, "setupSLV1200") &&
           bind(entries.sweep, "sweepSLV1200") && bind(entries.setSweepRate, "setSweepRateSLV1200") &&
           bind(entries.setConfigPower, "setConfigPowerSLV1200");
}

/// Calls an entry, and gives a failure the error text that the library can't. A failure keeps the library's
/// status, but a positive one, which a host could take for success, becomes a laser that failed.
template <auto entry, class... Arguments>
int call(Arguments... arguments)
{
    // The entry is a template argument, which makes each instance an ordinary function that fits a
    // slot of LaserDriver. The pointer itself is looked up only when the call is made.
    const int status = (entries.*entry)(arguments...);
    // A status of 3 is returned as kv::status::failed and -7 as -7, while the error text quotes
    // the library's own number in both cases.
    if (status != kv::status::ok)
        return kv::refuse(status > 0 ? kv::status::failed : status,
                          "The Solvane laser library reported status ", status, ".");
    return status;
}

// The laser moves over more than it measures, to gain speed before the start and lose it after the
// end. With 5 nm of acceleration and 2 nm of run-out, 1520 to 1570 gives a motion from 1515 to
// 1572.
int setRange(double startNm, double endNm, double runOutNm)
{
    return call<&Entries::setWavelength>(startNm - CfgGetLaserAccel(), endNm + runOutNm, startNm, endNm);
}

int setExtendedRange(float startNm, float endNm)
{
    // The extension widens the measured range on both sides, and the motion along with it: 1 nm
    // turns 1520 to 1570 into 1519 to 1571, before acceleration and run-out are added.
    const double extensionNm = CfgGetDacExtend();
    return setRange(startNm - extensionNm, endNm + extensionNm, decelerationNm);
}

} // namespace

LaserDriver solvaneDriver()
{
    const auto library = findLibrary();
    if (!library) {
        kv::logError(registration, "The laser library \"", fileName, "\" could not be loaded.");
        return {};
    }
    // bindEntries has already logged which function is missing, so the empty table is returned
    // without another message.
    if (!bindEntries(*library))
        return {};

    // A laser that didn't take the configured power or rate would measure other levels, or sweep at a rate
    // that a long-range scan doesn't expect.
    const auto started = [](const char* step, int status) {
        if (status != kv::status::ok)
            kv::logError(registration, "The Solvane laser library reported status ", status, " to ", step,
                         ".");
        return status == kv::status::ok;
    };
    // Initialisation has to come first, and a failed step keeps the later ones from being called.
    // The entries are called directly and not through call, so a failure is logged with the name
    // of its step.
    if (!started("InitSLV1200", entries.init()) ||
        !started("setConfigPowerSLV1200", entries.setConfigPower(CfgGetLaserPower())) ||
        !started("setSweepRateSLV1200", entries.setSweepRate(CfgGetSweepRate())))
        return {};
    // The entry without DAC extension also passes a run-out of 0, so its motion ends where the
    // measurement does, but the acceleration before the start still applies. getIDN stays null.
    return {.isReady = call<&Entries::isReady>,
            .setWavelength = setExtendedRange,
            .setWLwithoutDacExtend = [](float startNm, float endNm) { return setRange(startNm, endNm, 0); },
            .setState = call<&Entries::setState>,
            .setPower = call<&Entries::setPower>,
            .setSweepState = call<&Entries::setSweepState>,
            .setup = call<&Entries::setup>,
            .sweep = call<&Entries::sweep>,
            .reset = call<&Entries::reset>,
            .cleanup = call<&Entries::cleanup>,
            .poll = call<&Entries::poll>,
            .setSweepRate = call<&Entries::setSweepRate>};
}

} // namespace wyx
