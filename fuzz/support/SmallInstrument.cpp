/*
 * Sets up a simulated instrument and scans a window of 1 nm with it. A setup from smallInstrument
 * goes through powerOn, which drops the faults of earlier inputs, so spoilLaserLibrary has to come
 * after it. The scans measure into slot 0, and their status is compared with what that slot then
 * holds. The state lives in the simulator and the library, not here, and carries over from call to
 * call.
 */
#include "fuzz/support/SmallInstrument.hpp"

#include "fuzz/plugin/TamperedDevice.hpp"
#include "fuzz/support/Target.hpp"
#include "instrument/control/hardware/FrontEnd.hpp"
#include "instrument/control/profile/ProfileRecord.hpp"
#include "instrument/measurement/calibration/Calibration.hpp"
#include "instrument/measurement/record/Slots.hpp"

#include "simulator/Instrument.hpp"
#include "simulator/solvane/Failures.hpp"

#include <KvCore/Guard.hpp>
#include <wyx/configuration.h>
#include <wyx/instrument.h>
#include <wyx/laser.h>
#include <wyx/scan.h>
#include <wyx/spot_scan.h>

namespace fuzz {
namespace {

constexpr std::uint32_t mostRawSamples = 100'000;
constexpr float scanStartNm = 1548;
constexpr float scanEndNm = 1549;
constexpr float spotPositionM = 0.3F;

// Status and slot 0 have to agree both ways: a failed scan that leaves an earlier measurement
// loaded ends the program as well. The status passes through unchanged, so a failure by itself is
// no finding.
int checked(int status)
{
    expect(wyx::getZyrMeas(0)->isLoaded() == (status == kv::status::ok),
           "a slot holds a measurement after a good scan, and none after a failed one");
    return status;
}

} // namespace

sim::Setup smallInstrument(sim::LaserType laser)
{
    // The only reflection lies at 0.3 m, where spotScan looks, and the limits of 1546 and 1551 nm
    // enclose the scanned window.
    return {.laser = {.type = laser},
            .optics = {.triggerDelayNs = 32,
                       .reflectionDelayNs = 2,
                       .auxDelayNs = 8,
                       .spinnerDelayNs = 1,
                       .referenceDelayNs = 16,
                       .internalFibreM = 0},
            .fibre = {.reflections = {{.positionM = spotPositionM}}},
            .eeprom = {{"Low Limit (nm)", "1546"},
                       {"High Limit (nm)", "1551"},
                       {"Aux Time Slice Width (ns)", "2"},
                       {"Laser Sweep Rate (nm/sec)", "50"}}};
}

void spoilLaserLibrary(std::uint8_t choice)
{
    constexpr std::array entries{"InitSLV1200",          "cleanupSLV1200",       "IsReadySLV1200",
                                 "resetSLV1200",         "pollSLV1200",          "setPowerSLV1200",
                                 "setStateSLV1200",      "setSweepStateSLV1200", "setWavelengthSLV1200",
                                 "setupSLV1200",         "sweepSLV1200",         "setSweepRateSLV1200",
                                 "setConfigPowerSLV1200"};
    // A status of its own, which a host would take for success if it looked only for negative ones.
    constexpr int laserFault = 7;
    // More slots than entries, so that the remainders 13 to 15 fail nothing.
    constexpr std::size_t entrySlots = 16;
    // For choice 155, laserOf takes 155 % 4 = 3, solvane, and the rest is 38: 38 % 16 = 6 picks
    // setStateSLV1200, and 38 / 16 = 2 is the last argument.
    const std::size_t rest = choice / lasers.size();
    if (laserOf(choice) == sim::LaserType::solvane && rest % entrySlots < entries.size())
        sim::solvane::failEntry(entries[rest % entrySlots], laserFault, rest / entrySlots);
}

void powerOn(const sim::Setup& setup)
{
    usblink::tamper({});
    sim::solvane::clearFailures();
    sim::setUp(setup);
    // The laser type is read from the configuration, so loading has to come first; && keeps that
    // order.
    expect(LoadConfiguration() == 0 && setLaserType(CfgGetLaserType()) == 0,
           "a sound instrument answers, whatever went before");
    wyx::initMeasurementRegisters();
}

void getReadyToScan()
{
    setLaserState(1);
    calibrateFlat();
}

bool initialise()
{
    std::uint8_t simulate = 0;
    std::uint8_t configured = 0;
    std::uint8_t slotCount = 0;
    return configureZYR(0, &simulate, &configured, &slotCount) == kv::status::ok && configured != 0;
}

bool scansAreSmall()
{
    return wyx::getRawScanSize() <= mostRawSamples;
}

void calibrateFlat()
{
    // Only the range and the point count of the record are replaced. The range is the one that
    // both scans use, so they stay within the calibration.
    wyx::Calibration calibration{wyx::calRecord(), {1, 1}, {1, 1}};
    calibration.record.startNm = scanStartNm;
    calibration.record.endNm = scanEndNm;
    calibration.record.pointCount = 4096;
    // A configuration may leave no room for the curves. The scan then has to fail as uncalibrated.
    kv::guarded([&] { wyx::activate(calibration); });
}

int scan()
{
    std::uint8_t wavelengthCalFailed = 0;
    std::uint8_t overflow = 0;
    return checked(acqZyrMeas_sgl(0, scanStartNm, scanEndNm, WYX_REFLECTION, WYX_ACQUIRE_STANDARD,
                                  &wavelengthCalFailed, &overflow));
}

int spotScan()
{
    std::uint8_t wavelengthCalFailed = 0;
    std::uint8_t overflow = 0;
    return checked(ZYR_SpotScan(0, 0, WYX_REFLECTION, scanStartNm, scanEndNm, spotPositionM, WYX_UNIT_M, 0,
                                &wavelengthCalFailed, &overflow));
}

} // namespace fuzz
