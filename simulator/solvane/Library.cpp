// The Solvane laser's library for the simulated instrument. It drives the laser by the laser's own link, and
// turns positions into wavelengths with the sampling clock's trigger interval, as the real one is set up to.
#include "simulator/LaserLink.hpp"
#include "simulator/optics/Units.hpp"
#include "simulator/solvane/Failures.hpp"

#include <cstdint>
#include <map>
#include <string>

namespace sim::solvane {
namespace {

enum Status : int {
    ok = 0,
    notInitialised = 1, ///< before InitSLV1200, or after cleanupSLV1200
    refusedByLaser = 2,
    badArgument = 3,
};

struct Failure {
    int status;
    std::size_t skipped;
};

struct Library {
    bool initialised = false;
    double configuredPowerMw = 0; ///< 0 until one is given: the laser keeps its own
    double runUpNm = 0;           ///< before the first triggered wavelength, as the last range had it
    double runOutNm = 0;          ///< after the last
    std::map<std::string, Failure, std::less<>> failures;
};

// Never destroyed: wyx32 cleans up its laser while the process ends.
Library& library()
{
    static auto* const instance = new Library;
    return *instance;
}

/// The status that a failure leaves waiting for this entry, or one for a library that isn't initialised.
int enter(const char* entry, bool needsInitialisation = true)
{
    auto& failures = library().failures;
    if (const auto found = failures.find(entry); found != failures.end()) {
        if (found->second.skipped == 0) {
            const int status = found->second.status;
            failures.erase(found);
            return status;
        }
        --found->second.skipped;
    }
    return needsInitialisation && !library().initialised ? notInitialised : ok;
}

int obeyed(bool accepted)
{
    return accepted ? ok : refusedByLaser;
}

} // namespace

void failEntry(std::string_view entry, int status, std::size_t skipped)
{
    library().failures.insert_or_assign(std::string(entry), Failure{status, skipped});
}

bool failureIsPending()
{
    return !library().failures.empty();
}

void clearFailures()
{
    library().failures.clear();
}

} // namespace sim::solvane

using namespace sim;
using namespace sim::solvane;

extern "C" {

KV_API int InitSLV1200()
{
    const int status = enter(__func__, false);
    library().initialised = library().initialised || status == ok;
    return status;
}

/// wyx32 may clean up twice: at shut-down and when it is unloaded.
KV_API int cleanupSLV1200()
{
    const int status = enter(__func__, false);
    if (status == ok)
        library().initialised = false;
    return status;
}

KV_API int IsReadySLV1200(std::uint16_t* ready)
{
    const int status = enter(__func__);
    *ready = status == ok ? 1 : 0;
    return status;
}

KV_API int resetSLV1200()
{
    const int status = enter(__func__);
    if (status == ok)
        link::stopSweep();
    return status;
}

KV_API int pollSLV1200()
{
    return enter(__func__);
}

KV_API int setPowerSLV1200(float powerMw)
{
    const int status = enter(__func__);
    return status != ok ? status : obeyed(link::setLaserPower(powerMw));
}

KV_API int setConfigPowerSLV1200(float powerMw)
{
    const int status = enter(__func__);
    if (status == ok)
        library().configuredPowerMw = powerMw;
    return status;
}

/// On, at the configured power.
KV_API int setStateSLV1200(std::uint8_t on)
{
    const int status = enter(__func__);
    if (status != ok)
        return status;
    const double powerMw = library().configuredPowerMw;
    return obeyed(link::switchLaser(on != 0) && (on == 0 || powerMw == 0 || link::setLaserPower(powerMw)));
}

KV_API int setSweepStateSLV1200(int state)
{
    const int status = enter(__func__);
    if (status != ok)
        return status;
    if (state == 0) {
        link::stopSweep();
        return ok;
    }
    return state == 1 ? obeyed(link::startSweep()) : badArgument;
}

KV_API int setWavelengthSLV1200(double runUpNm, double stopNm, double triggerStartNm, double triggerEndNm)
{
    const int status = enter(__func__);
    if (status != ok)
        return status;
    if (!(runUpNm <= triggerStartNm && triggerStartNm < triggerEndNm && triggerEndNm <= stopNm))
        return badArgument;
    if (!link::setSweepRange(runUpNm, stopNm, triggerStartNm, triggerEndNm))
        return refusedByLaser;
    library().runUpNm = triggerStartNm - runUpNm;
    library().runOutNm = stopNm - triggerEndNm;
    return ok;
}

/// Triggers the samples from position firstPosition down, one position apart: a position is the optical
/// frequency times the trigger interval.
KV_API int setupSLV1200(float firstPosition, unsigned sampleCount, int /*option*/)
{
    const int status = enter(__func__);
    if (status != ok)
        return status;
    const double lastPosition = double{firstPosition} - sampleCount;
    if (sampleCount == 0 || !(lastPosition > 0))
        return badArgument;
    // With the margins of the last range that was set.
    const double scale = link::triggerIntervalNs() * lightSpeed;
    const double startNm = scale / firstPosition;
    const double endNm = scale / lastPosition;
    return obeyed(
        link::setSweepRange(startNm - library().runUpNm, endNm + library().runOutNm, startNm, endNm));
}

KV_API int sweepSLV1200()
{
    const int status = enter(__func__);
    return status != ok ? status : obeyed(link::startSweep());
}

KV_API int setSweepRateSLV1200(float rateNmPerS)
{
    const int status = enter(__func__);
    return status != ok ? status : obeyed(link::setSweepRate(rateNmPerS));
}

} // extern "C"
