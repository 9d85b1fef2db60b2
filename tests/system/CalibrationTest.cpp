// The procedure: what it asks, what it restores, and that nothing short of success changes a calibration.
#include "tests/support/Files.hpp"
#include "tests/support/User.hpp"
#include "tests/system/Host.hpp"

#include <wyx/calibration.hpp>
#include <wyx/instrument.h>
#include <wyx/profile.h>

#include <cmath>
#include <filesystem>
#include <map>

namespace {

using namespace test;
using testing::ElementsAre;
using testing::FieldsAre;
using testing::HasSubstr;

// The tests put this reflection into the simulator and expect the library to give it back, mostly
// within 0.2 dB.
constexpr float connectorM = 2;
constexpr float connectorDb = -45;

sim::Fibre connector()
{
    return {.reflections = {{connectorM, connectorDb}}};
}

std::string calibrationFile()
{
    return pathOf("ZYR/zyrCal_refl.dat");
}

// Hands the status back instead of requiring success, because the tests call it to see a scan
// refused. Both outputs go to the same byte, as neither is looked at.
int tryToScan()
{
    std::uint8_t flag = 0;
    return ZYRSDK_Acquire(0, narrowRange.startNm, narrowRange.endNm, &flag, &flag);
}

int calibrateInternal()
{
    std::uint8_t alignmentOk = 0;
    return ZYRSDK_CalibrateInternal(&alignmentOk);
}

// Replaces whatever is connected with the connector and leaves it there, so a calibration step
// that follows must connect its own fibre first.
float measureConnectorDb()
{
    sim::connect(connector());
    acquire();
    return returnLossDb(0, connectorM);
}

/// Plugs and unplugs the reflector as asked, and cancels at the given box.
void obey(User& user, std::size_t cancelledBox = 0)
{
    // The boxes are counted by the messages kept so far, so old ones must go first. A message is
    // already in the list when it is answered: 1 cancels the first box, and the default 0 matches
    // none.
    user.messages.clear();
    user.answer = [&user, cancelledBox](const User::Message& message) {
        sim::connect(message.text.starts_with("Please connect") ? sim::referenceReflector() : sim::Fibre{});
        return user.messages.size() == cancelledBox ? WYXGUI_ANSWER_CANCEL : WYXGUI_ANSWER_OK;
    };
}

/// The command, 0x80 for homeward + 16 x the speed + the motor's number - 1, and the steps of each move.
using Moves = std::vector<std::pair<int, int>>;

// Replays the journal in order, keeping the last value written to each address; a write to 0x4510
// ends one move with what the other registers hold at that moment. The steps come as a low and a
// high byte: 44 and 1 make 44 + 256 x 1 = 300.
Moves motorMoves()
{
    Moves moves;
    std::map<std::uint16_t, int> registers;
    for (const sim::RegisterWrite& write : sim::journal().registerWrites) {
        registers[write.address] = write.value;
        if (write.address == 0x4510)
            moves.emplace_back(registers[0x4530], registers[0x4531] + 256 * registers[0x4532]);
    }
    return moves;
}

TEST(Calibration, RestartsTheLaserWithASecondTryEachWay)
{
    startInstrument();
    // Each call starts from an empty journal and keeps just the texts that switch the laser. It
    // also expects success, even the second time, when the simulator's answer to a switching is
    // replaced by "#": each command is then sent twice, and the restart goes on.
    const auto restart = [] {
        sim::clearJournal();
        EXPECT_EQ(ZYRSDK_CalibrateInit(), 0);
        std::vector<std::string> switchings = sim::journal().laserTexts;
        std::erase_if(switchings, [](const std::string& text) { return !text.starts_with("LAZ "); });
        return switchings;
    };
    EXPECT_THAT(restart(), ElementsAre("LAZ 0", "LAZ 1"));
    sim::overrideLaserReply("LAZ ", "#");
    EXPECT_THAT(restart(), ElementsAre("LAZ 0", "LAZ 0", "LAZ 1", "LAZ 1"));
}

TEST(Calibration, AsksTheUserAndIsLoadedAtTheNextStart)
{
    startInstrument();
    require(ZYRSDK_SetCalibrationRange(narrowRange.startNm, narrowRange.endNm));
    User user;
    std::uint8_t alignmentOk = 0;
    obey(user, 1);
    EXPECT_TRUE(failsWith(ZYRSDK_Calibrate(&alignmentOk), -2, HasSubstr("has been cancelled")));
    EXPECT_TRUE(sim::journal().sweeps.empty());

    obey(user);
    ASSERT_TRUE(succeeds(ZYRSDK_Calibrate(&alignmentOk)));
    EXPECT_EQ(alignmentOk, 1);
    EXPECT_THAT(
        user.messages,
        ElementsAre(
            FieldsAre("Please connect the supplied reference reflector to the instrument and press OK.",
                      "ZYR Calibration", 0x2041),
            FieldsAre("Please disconnect the reference reflector and press OK.", "ZYR Calibration", 0x2041)));

    // Initialising again has to find the calibration by itself: nothing is loaded explicitly, and
    // the reading that follows rests on it.
    std::uint8_t configured = 0;
    std::uint8_t loaded = 0;
    std::uint8_t slots = 0;
    ASSERT_TRUE(succeeds(ZYRSDK_Init(0, &configured, &loaded, &slots)));
    EXPECT_EQ(loaded, 1);
    EXPECT_NEAR(measureConnectorDb(), connectorDb, 0.2);
}

TEST(Calibration, ReportsDetectorsThatAreOutOfBalance)
{
    sim::Setup setup;
    setup.optics.p = {1.0};
    setup.optics.s = {0.5};
    // Enough to drown the faint image of the internal fibre that the simulator puts into the dark stretch.
    setup.converter.noiseCounts = 10;
    require(ZYRSDK_SetFreqFilterFlag(1));
    startCalibrated(setup, wideRange);
    std::uint8_t alignmentOk = 1;
    float factorDb = 0;
    float scale = 0;
    ASSERT_TRUE(succeeds(ZYR_Calibrate_step3(&alignmentOk, &factorDb, &scale)));
    // Both channels have the same noise, and S needs twice the gain. The curves were already to scale.
    EXPECT_NEAR(factorDb, 20 * std::log10(2.0), 0.3);
    EXPECT_EQ(alignmentOk, 0);
    EXPECT_NEAR(scale, 1, 0.001);
    // The imbalance, 20 x log10(1.0 / 0.5) = 6.02 dB, is reported but doesn't keep the calibration
    // from giving the right level.
    EXPECT_NEAR(measureConnectorDb(), connectorDb, 0.2);
}

TEST(Calibration, HalfOfAFirstOneIsNone)
{
    startInstrument({.fibre = sim::referenceReflector()});
    require(ZYRSDK_SetCalibrationRange(narrowRange.startNm, narrowRange.endNm));
    EXPECT_TRUE(failsWith(calibrateInternal(), -2, HasSubstr("has not been measured")));
    require(ZYRSDK_CalibrateReflector());
    EXPECT_TRUE(failsWith(tryToScan(), -2, "The instrument is not calibrated."));

    // The reflector was left on.
    EXPECT_TRUE(failsWith(calibrateInternal(), -2, HasSubstr("over range")));
    EXPECT_TRUE(failsWith(tryToScan(), -2, "The instrument is not calibrated."));
    EXPECT_FALSE(std::filesystem::exists(calibrationFile()));

    // Taking the reflector off is enough. The first step isn't repeated, so its result has
    // outlived the failed second one.
    sim::connect({});
    EXPECT_TRUE(succeeds(calibrateInternal()));
    EXPECT_NEAR(measureConnectorDb(), connectorDb, 0.2);
}

TEST(Calibration, NoFailureTouchesTheEarlierOne)
{
    // Steep detectors, so that the old curves would show if they were laid over the new range.
    sim::Setup setup;
    setup.optics.p = setup.optics.s = {1.0, 0.03};
    startCalibrated(setup);
    require(ZYRSDK_SetGainIndex(1));
    // The old calibration's own reading, taken at gain 1, is the yardstick. That allows a
    // tolerance of 0.005 dB instead of the 0.2 dB used against the true level, so even a slight
    // change of the curves shows.
    const float levelDb = measureConnectorDb();
    const std::string file = readFile(calibrationFile());

    // The step under test runs while the arguments are evaluated, so it is over when the body
    // starts. Faults are cleared before the instrument is used again, or one still armed would
    // strike the checks. The measurement leaves the connector on, hence each step sets up its own
    // fibre.
    const auto expectFailure = [&](int status, int expectedStatus, const char* text) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(failsWith(status, expectedStatus, HasSubstr(text)));
        sim::clearFaults();
        std::uint8_t gain = 0;
        ZYRSDK_GetGainIndex(&gain);
        EXPECT_EQ(gain, 1);
        EXPECT_NEAR(measureConnectorDb(), levelDb, 0.005);
        EXPECT_EQ(readFile(calibrationFile()), file);
    };
    const auto reflectorStep = [](const sim::Fibre& fibre) {
        sim::connect(fibre);
        return ZYRSDK_CalibrateReflector();
    };

    require(ZYRSDK_SetCalibrationRange(1520, 1522));
    expectFailure(reflectorStep(sim::referenceReflector()), -2, "outside the instrument's band");
    require(ZYRSDK_SetCalibrationRange(1540, 1541.3F));
    // A length too short, one too long, and NaN, for which every ordered comparison is false, so
    // that a plain range check could let it through.
    for (const float vectorLengthNs : {0.04F, 1000.0F, NAN}) {
        setCalParam(WYX_CAL_VECTOR_LENGTH, vectorLengthNs, WYX_CAL_RECORD);
        expectFailure(reflectorStep(sim::referenceReflector()), -2, "points can't be made");
    }
    // A usable length again; otherwise the steps below would fail for this reason and not for
    // their own.
    setCalParam(WYX_CAL_VECTOR_LENGTH, 1, WYX_CAL_RECORD);

    // No reflector, one that clips, and one at each end of the trace.
    expectFailure(reflectorStep({}), -2, "a structure that a single reflector's doesn't");
    expectFailure(reflectorStep({.reflections = {{1, -5}}}), -2, "reference scan acquired is invalid");
    expectFailure(reflectorStep({.reflections = {{-2.18, -20}}}), -2, "reference scan acquired is invalid");
    expectFailure(reflectorStep({.reflections = {{17.76, -20}}}), -2, "reference scan acquired is invalid");

    constexpr std::uint8_t writeEeprom = 0x05;
    // Kept to show that the failed write left the EEPROM as it was. The empty text passed below
    // accepts any message, so the status of -1 is what tells this failure from the others.
    const std::string text = sim::eepromText();
    sim::failCommand(writeEeprom, sim::usbTimeOutStatus);
    expectFailure(reflectorStep(sim::referenceReflector()), -1, "");
    EXPECT_EQ(sim::eepromText(), text);

    User user;
    // The second box comes after the reflector was connected, so this cancels a procedure that is
    // half done.
    obey(user, 2);
    std::uint8_t alignmentOk = 0;
    expectFailure(ZYRSDK_Calibrate(&alignmentOk), -2, "has been cancelled");

    sim::connect(sim::referenceReflector());
    expectFailure(calibrateInternal(), -2, "over range");

    // Broken inside: the floor would make a -45 dB reflection read +12 dB.
    sim::connect({});
    sim::setup().optics.internalFibreM = 0;
    expectFailure(calibrateInternal(), -2, "above the noise floor");

    // A lead left on the port scatters where the floor is measured, as the broken fibre does.
    sim::setup().optics.internalFibreM = sim::OpticsSetup{}.internalFibreM;
    sim::connect({.lengthM = 10});
    expectFailure(calibrateInternal(), -2, "disconnect everything from the instrument");
}

TEST(Calibration, OneThatCannotBeSavedIsUsedAndLeavesTheFile)
{
    startCalibrated();
    const std::string file = readFile(calibrationFile());
    // From here on the earlier calibration would read 3 dB low.
    sim::setup().converter.fullReflectionCounts *= 0.7;
    sim::connect(sim::referenceReflector());
    require(ZYRSDK_CalibrateReflector());
    sim::connect({});
    // The limit lasts just for this call: the lambda's return ends it, before the file is read
    // back and the connector measured.
    const int status = [] {
        const FileSizeLimit fullDisk(200);
        return calibrateInternal();
    }();
    EXPECT_TRUE(failsWith(status, -2, HasSubstr("was being written")));
    EXPECT_EQ(readFile(calibrationFile()), file);
    // A factor of 0.7 is 20 x log10(0.7) = -3.1 dB, far outside this tolerance, so a pass means
    // that the new calibration is in use in spite of the status.
    EXPECT_NEAR(measureConnectorDb(), connectorDb, 0.2);
}

TEST(Calibration, SurvivesAChangeOfDecimationBetweenItsSteps)
{
    sim::Setup setup;
    setup.fibre = sim::referenceReflector();
    setup.optics.triggerDelayNs = 800;
    setup.optics.p = setup.optics.s = {1.0, 0.1};
    startInstrument(setup);
    require(ZYRSDK_SetCalibrationRange(narrowRange.startNm, narrowRange.endNm));
    require(ZYRSDK_CalibrateReflector());
    std::uint8_t slotCountChanged = 0;
    // The second step now runs with another decimation than the first, and the two results have to
    // fit together all the same. With detectors this steep, curves laid at the wrong wavelengths
    // would show in the level.
    require(ZYRSDK_SetInstrumentConfiguration(1, 0, &slotCountChanged));
    sim::connect({});
    require(calibrateInternal());

    sim::connect(connector());
    acquire(0, {1549.25F, narrowRange.endNm});
    EXPECT_NEAR(returnLossDb(0, connectorM), connectorDb, 0.2);
}

TEST(Calibration, WalksThrough36PlacesThenGivesUpAndRestoresTheModes)
{
    // The motors are told to go almost nowhere, so the polarisation hardly changes.
    startInstrument({.fibre = sim::referenceReflector(), .eeprom = {{"Num Motor Steps", "23"}}});
    require(SetToLongRangeMode());
    CfgSetZYRLongRangeOnly(1);
    sim::clearJournal();

    EXPECT_TRUE(failsWith(ZYRSDK_CalibrateReflector(), -2, HasSubstr("re-position the reference reflector")));
    EXPECT_THAT(sim::journal().sweeps,
                testing::AllOf(testing::SizeIs(1 + 1 + 36),
                               testing::Each(testing::Field(&sim::SweepRecord::timed, false))));
    EXPECT_EQ(CfgGetScanMode(), WYX_SCAN_MODE_EXTENDED);
    EXPECT_EQ(CfgGetZYRLongRangeOnly(), 1);

    // 0x33 is 16 x 3 + 3: motor 4 outward at speed 3; 0x34 is the same for motor 5. Each pass
    // takes motor 5 homeward in six moves of 2 steps (0xA4). Between passes motor 4 goes 2 steps
    // homeward (0xA3) and motor 5 goes out by 23 again (0x24). Six passes of six moves are the 36
    // places.
    Moves expected{{0x33, 23}, {0x34, 23}};
    for (int pass = 0; pass < 6; ++pass) {
        if (pass != 0)
            expected.insert(expected.end(), {{0xA3, 2}, {0x24, 23}});
        expected.insert(expected.end(), 6, {0xA4, 2});
    }
    EXPECT_EQ(motorMoves(), expected);
}

TEST(Calibration, StoresTheUndecimatedDelayAndIgnoresOneThatIsFarOff)
{
    sim::Setup setup{.eeprom = {{"Trigger Delay (ns)", "800.0"}}};
    // This is 2.4 ns from the stored delay, too far to be believed, so the EEPROM keeps its text.
    // The 800.8 ns further down is 0.8 ns away and is taken over, as the full delay although the
    // decimation factor is 2.
    setup.optics.triggerDelayNs = 802.4;
    startInstrument(setup);
    std::uint8_t slotCountChanged = 0;
    require(ZYRSDK_SetInstrumentConfiguration(1, 0, &slotCountChanged));
    ASSERT_EQ(CfgGetDeciFactor(), 2);
    calibrate();
    EXPECT_EQ(sim::eepromValue("Trigger Delay (ns)"), "800.0");

    sim::setup().optics.triggerDelayNs = 800.8;
    calibrate();
    EXPECT_NEAR(std::stod(sim::eepromValue("Trigger Delay (ns)")), 800.8, 0.02);
    EXPECT_EQ(CfgGetActualTrigDelay(), std::stof(sim::eepromValue("Trigger Delay (ns)")));
}

TEST(TriggerDelay, IsNeverGuessed)
{
    startInstrument();
    require(ZYRSDK_SetGainIndex(3));
    const auto expectFailure = [](const char* text) {
        // An output that was left alone would still be 0, so the NaN shows that the call wrote it.
        float delayNs = 0;
        EXPECT_TRUE(failsWith(wyx::FindTriggerDelay(&delayNs), -2, HasSubstr(text)));
        EXPECT_TRUE(std::isnan(delayNs));
        std::uint8_t gain = 0;
        ZYRSDK_GetGainIndex(&gain);
        EXPECT_EQ(gain, 3);
    };

    // The sweep misses the gap that tells which line is which, and then all the lines.
    sim::setup().laser.wavelengthErrorNm = 12;
    expectFailure("not those of the gas cell");
    sim::setup().laser.wavelengthErrorNm = -25;
    expectFailure("Only 0 lines");
    require(ZYRSDK_SetLaserState(0));
    expectFailure("");
}

TEST(Calibration, FindsTheDeviceWithoutCurves)
{
    startInstrument({.fibre = {.reflections = {{1, -50}, {3, -40}}}});
    float delayNs = 0;
    ASSERT_TRUE(succeeds(findZyrDut(narrowRange.startNm, narrowRange.endNm, &delayNs)));
    // The reflection at 3 m is the stronger by 10 dB. Its delay is 22 + 2 x 1.5 x 3 / 0.2998 =
    // 52.021 ns, and one step more is expected. A step is 400 / 131072 = 0.003 ns and half a step
    // is allowed, so neighbouring samples don't pass.
    constexpr double timeStepNs = 400.0 / 131072;
    EXPECT_NEAR(delayNs, 22 + 2 * 1.5 * 3 / 0.299792458 + timeStepNs, timeStepNs / 2);
}

} // namespace
