// One USB transfer after another fails, in each of the four ways: start-up, the standard and spot scans,
// calibration, alignment, and the gain and configuration writes.
#include "tests/system/FaultSweep.hpp"
#include "tests/support/Files.hpp"

#include <wyx/alignment.h>
#include <wyx/configuration.h>
#include <wyx/laser.h>

#include <cmath>

namespace {

using namespace test;
using namespace testing;
using sim::Fault;

constexpr const char* delayKey = "Trigger Delay (ns)";

std::string eepromTextWithoutDelay()
{
    std::string text = sim::eepromText();
    const std::size_t line = text.find(delayKey + std::string("="));
    return text.erase(line, text.find('\n', line) - line);
}

using LongFaultSweep = TestWithParam<Fault>;

TEST_P(LongFaultSweep, Initialisation)
{
    sweepInitialisation(GetParam(), 1);
}

TEST_P(LongFaultSweep, Scan)
{
    startSmallInstrument();
    sweepScan(GetParam(), 1, [](uint8_t* wavelengthCalFailed, uint8_t* overflow) {
        return ZYRSDK_Acquire(0, smallRange.startNm, smallRange.endNm, wavelengthCalFailed, overflow);
    });
}

int calibrateInSteps()
{
    uint8_t alignmentOk = 0;
    sim::connect(sim::referenceReflector());
    int status = ZYRSDK_CalibrateInit();
    if (status == KV_OK)
        status = ZYRSDK_CalibrateReflector();
    sim::connect({});
    return status == KV_OK ? ZYRSDK_CalibrateInternal(&alignmentOk) : status;
}

TEST_P(LongFaultSweep, SpotScan)
{
    startSmallInstrument();
    sweepScan(GetParam(), 1, [](uint8_t* wavelengthCalFailed, uint8_t* overflow) {
        return ZYRSDK_SpotScan(0, smallRange.startNm, smallRange.endNm, 2, WYX_UNIT_M, wavelengthCalFailed,
                               overflow);
    });
}

TEST_P(LongFaultSweep, Alignment)
{
    startSmallInstrument();
    // This moves light from P to S and leaves their sum, which is all that the scans here read.
    sim::setup().alignment.optimumSteps = {{1, 500}};
    const auto align = [](Trial& trial) {
        require(ZYRSDK_SetGainIndex(1));
        uint8_t aligned = 9;
        uint8_t cancelled = 9;
        const int status = trial.run(30, [&] { return ZYRSDK_Align(0, &aligned, &cancelled); });
        EXPECT_EQ(std::pair(+aligned, +cancelled), std::pair(status == KV_OK ? 1 : 0, 0));
        if (status == KV_OK) {
            // At this distance from their optimum S, which is 2.25 % weaker there, leads P by 8 %.
            EXPECT_LT(std::hypot(sim::motorPosition(1) - 500, sim::motorPosition(2) - 350), 107);
        }
    };
    sweepCall(GetParam(), 1, align);
}

// A host has no reason to clean up after a set-up that failed.
TEST_P(LongFaultSweep, SettingUpAnAlignment)
{
    startSmallInstrument();
    sweepCall(GetParam(), 1, [](Trial& trial) {
        require(ZYRSDK_SetGainIndex(1));
        float offsets[6];
        const int status = trial.run(
            5, [&] { return Reflectometer_InitAlignment(0, smallRange.startNm, smallRange.endNm, offsets); });
        if (status == KV_OK)
            require(Reflectometer_CleanupAlignment());
        uint8_t gain = 0;
        require(ZYRSDK_GetGainIndex(&gain));
        EXPECT_EQ(gain, 1);
    });
}

TEST(Outage, TheNextScanMakesGoodWhatCouldNotBePutBack)
{
    constexpr uint8_t writeRegisters = 0x01;
    startSmallInstrument();
    sim::failCommand(writeRegisters, sim::usbTimeOutStatus, 2, sim::always);
    EXPECT_EQ(ZYRSDK_SetGainIndex(2), KV_INTERNAL_ERROR);
    sim::clearFaults();
    expectRightScan();

    float offsets[6];
    require(Reflectometer_InitAlignment(0, smallRange.startNm, smallRange.endNm, offsets));
    sim::setup().usb.plugged = false;
    EXPECT_EQ(Reflectometer_CleanupAlignment(), KV_INTERNAL_ERROR);
    sim::setup().usb.plugged = true;
    expectRightScan();
}

// A calibration and an alignment do these two as well, in so few transfers that their sweeps stride over
// them.
TEST(FaultSweep, ChangingTheGainAndStoringTheConfiguration)
{
    startSmallInstrument();
    const auto store = [](const char* delayNs) { return UpdateConfigurationString(delayKey, delayNs, 1); };
    require(store("160.0"));
    const std::string otherOptions = eepromTextWithoutDelay();

    for (const Fault fault : faults) {
        sweepCall(fault, 1, [](Trial& trial) {
            require(ZYRSDK_SetGainIndex(0));
            trial.run(1, [] { return ZYRSDK_SetGainIndex(2); });
        });
        sweep(fault, 1, [&](Trial trial) {
            const int status = trial.run(5, [&] { return store("160.00"); });
            EXPECT_EQ(eepromTextWithoutDelay(), otherOptions);
            EXPECT_THAT(sim::eepromValue(delayKey), AnyOf("160.00", status == KV_OK ? "160.00" : "160.0"));
            require(store("160.0"));
            return trial.struck();
        });
    }
}

INSTANTIATE_TEST_SUITE_P(, LongFaultSweep, ValuesIn(faults), nameOf);

/// A calibration has thousands of transfers, and each trial a whole calibration: its sweep is shared among
/// tests that run side by side.
constexpr std::size_t calibrationShards = 16;

using CalibrationFaultSweep = TestWithParam<SharedSweep>;

TEST_P(CalibrationFaultSweep, Calibration)
{
    // The small instrument is too coarse to measure its trigger delay, and so would never store one.
    startCalibrated({.motorTravelSteps = 700, .eeprom = {{"DAQ Extend (nm)", "0.25"}}}, smallRange);
    require(ZYRSDK_SetGainIndex(1));
    const std::string otherOptions = eepromTextWithoutDelay();

    const auto [fault, shard] = GetParam();
    std::size_t transfers = 0;
    const auto calibrateAndScan = [&](Trial trial) {
        // A drift that tells the new text from the old. A fault that strikes the measurement of the delay
        // leaves the calibration to go on with the old one, which scales the reflector's delay of 51 ns by
        // the change: from one side of the nominal delay to the other, 0.13 mm, a fifth of a sample.
        constexpr double nominalNs = 400;
        constexpr double driftNs = 0.005;
        const double oldDelayNs = std::stod(sim::eepromValue(delayKey));
        const double newDelayNs = sim::setup().optics.triggerDelayNs =
            oldDelayNs > nominalNs ? nominalNs - driftNs : nominalNs + driftNs;
        const Stored old;

        sim::clearJournal();
        const int status = trial.run(60, calibrateInSteps);
        transfers = sim::journal().transfers;
        EXPECT_EQ(Stored().calibration != old.calibration, status == KV_OK);
        EXPECT_EQ(eepromTextWithoutDelay(), otherOptions);
        EXPECT_THAT(std::stod(sim::eepromValue(delayKey)),
                    AnyOf(DoubleNear(newDelayNs, driftNs / 2), trial.struck() ? oldDelayNs : newDelayNs));
        if (uint8_t loaded = 0; status == KV_OK)
            require(ZYRSDK_LoadCalibration(&loaded));
        expectRightScan();
        return trial.struck();
    };
    sweep(fault, shareOf(fault, shard, calibrationShards), calibrateAndScan);

    // The last transfers take the gain back from its highest step.
    if (shard == 0) {
        EXPECT_TRUE(calibrateAndScan({fault, transfers - 2}));
    }
}

INSTANTIATE_TEST_SUITE_P(, CalibrationFaultSweep, sharedSweeps(calibrationShards), nameOfShare);

} // namespace
