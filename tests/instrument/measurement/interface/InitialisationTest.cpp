/*
 * Starts a simulated instrument through the exported calls and checks what they leave behind:
 * return codes, register writes, stored bytes and slot sizes. A test describes its instrument with
 * sim::setUp, runs configureZYR through configure or initialise, and then changes or reads back
 * the decimation choice. The order matters, because a start takes its configuration from the
 * simulated EEPROM or settings file as it stands at that moment. Small wrappers turn a call's
 * status and output parameters into one value that can be compared whole.
 */
#include "instrument/MeasurementSettings.hpp"
#include "instrument/control/hardware/Connection.hpp"
#include "instrument/measurement/scan/LongRangeGrid.hpp"
#include "tests/instrument/measurement/Scanning.hpp"
#include "tests/support/Files.hpp"

#include <KvCore/ScopeExit.hpp>
#include <wyx/decimation.h>

#include <filesystem>

namespace {

using namespace test;
using testing::HasSubstr;

// On the simulated narrow-band instrument this register reads 0x12 at factor 1 and 0x10 at factor
// 2.
constexpr std::uint16_t decimationRegister = 0x4028;
// Offset of the stored choice in the EEPROM: this byte holds the decimation factor and the next
// one the range. It is the factor and not the entry, so entry 1 of decimatingInstrument is stored
// as 2.
constexpr std::size_t decimationBytes = 0x7000;

struct Outcome {
    int status;
    int simulate, configured, slots;

    bool operator==(const Outcome&) const = default;
};

Outcome configure(std::uint8_t simulate, std::uint8_t fromFile = 0)
{
    // The outputs start at 9, which no test expects from a start, so an output that the call
    // leaves alone shows up. The simulate flag goes both ways: it carries the request in and the
    // mode that was reached out.
    std::uint8_t configured = 9;
    std::uint8_t slots = 9;
    const int status = configureZYR(fromFile, &simulate, &configured, &slots);
    return {status, simulate, configured, slots};
}

std::pair<int, int> choice()
{
    std::uint32_t entry = 0;
    std::uint8_t range = 0;
    GetInstrumentDeciCfg(&entry, &range);
    return {entry, range};
}

struct Selection {
    int status;
    int entryChanged, slotCountChanged;

    bool operator==(const Selection&) const = default;
};

// A 9 in the result means that the call did not write that output, as happens to the slot flag
// when the present choice is selected again.
Selection select(std::uint32_t entry, std::uint8_t range, std::uint8_t writeEeprom = 1)
{
    std::uint8_t entryChanged = 9;
    std::uint8_t slotCountChanged = 9;
    const int status = SetInstrumentDeciCfg(entry, range, writeEeprom, &entryChanged, &slotCountChanged);
    return {status, entryChanged, slotCountChanged};
}

std::pair<int, int> storedDecimation()
{
    return {sim::eeprom()[decimationBytes], sim::eeprom()[decimationBytes + 1]};
}

/// Has two entries, for the decimation factors 1 and 2, with one range each.
sim::Setup decimatingInstrument()
{
    return narrowBand({.optics = {.triggerDelayNs = 500}});
}

/// Of a reflection of -40 dB.
double measuredLevelDb()
{
    sim::connect({.reflections = {{2, -40}}});
    // Scans into slot 0 and reads the peak from there, so whatever that slot held is lost. Tests
    // that start with configure switch the laser on before they call this.
    calibrateIdeally(1545, 524288);
    std::uint8_t flag = 0;
    require(acqZyrMeas_sgl(0, 1548, 1549.3F, WYX_REFLECTION, WYX_ACQUIRE_STANDARD, &flag, &flag));
    return strongestPeak(*wyx::getZyrMeas(0)).powerDb;
}

TEST(ConfigureZYR, WithoutAnInstrumentGivesTheVirtualOneAndARealOneCanFollow)
{
    sim::setUp(narrowBand({.usb = {.plugged = false}}));
    EXPECT_EQ(configure(0), (Outcome{0, 1, 0, 5}));
    EXPECT_EQ(CfgGetTriggerDelay(), 1630);
    // Five slots are numbered 0 to 4, so 5 is the first to be refused. With the real instrument
    // below, the count is 5 as well but index 5 has storage too.
    EXPECT_EQ(emptyTrace(4), 0);
    EXPECT_EQ(emptyTrace(5), -2);
    std::uint8_t flag = 0;
    EXPECT_TRUE(
        failsWith(acqZyrMeas_sgl(0, 1548, 1549, 0, 0, &flag, &flag), -1, HasSubstr("not initialized")));

    sim::setup().usb.plugged = true;
    EXPECT_EQ(configure(0), (Outcome{0, 0, 1, 5}));
    EXPECT_EQ(emptyTrace(5), 0);
    EXPECT_EQ(wyx::calRecord().vectorLengthNs, 1);
    require(setLaserState(1));
    EXPECT_NEAR(measuredLevelDb(), -40, 0.05);
}

TEST(ConfigureZYR, AConfigurationThatDoesNotLoadLeavesNoSlots)
{
    // A delay that is not a number makes the load fail. The outputs are still written, as zeros,
    // and even slot 0 is gone.
    sim::setUp({.eeprom = {{"Trigger Delay (ns)", "soon"}}});
    EXPECT_EQ(configure(0), (Outcome{-1, 0, 0, 0}));
    EXPECT_EQ(emptyTrace(0), -2);
}

// The file's place is fixed and tests run side by side, so no other test may ask for it.
TEST(ConfigureZYR, TakesTheSettingsFileInPlaceOfTheEeprom)
{
    const auto file = std::filesystem::path(wyx::getLibraryDirectory()) / "../bin/wyx_system.ini";
    std::filesystem::create_directories(file.parent_path());
    // A file left by an interrupted run would make the first call below succeed, where it has to
    // fail with the missing file's path.
    std::filesystem::remove(file);
    const kv::ScopeExit removeFile([&] { std::filesystem::remove(file); });

    sim::setUp(narrowBand());
    EXPECT_EQ(configure(0, 1), (Outcome{-2, 0, 0, 0}));
    char text[512];
    ZYR_GetLastErrorMessage(text, sizeof text);
    EXPECT_THAT(text, testing::EndsWith("/bin/wyx_system.ini"));

    // The file must be written before the EEPROM is spoiled, or it would carry the bad delay as
    // well. With the EEPROM unusable, a successful start can only have read the file.
    writeFile(file, sim::eepromText());
    sim::setEepromValue("Trigger Delay (ns)", "soon");
    EXPECT_EQ(configure(0, 1), (Outcome{0, 0, 1, 5}));
    require(setLaserState(1));
    EXPECT_NEAR(measuredLevelDb(), -40, 0.05);
}

TEST(ConfigureZYR, EndsWithTheTriggerTheDecimationAndTheGain)
{
    sim::setUp(narrowBand());
    require(configure(0).status);

    const Texts expected{"4130=28",         "4163=F0 4164=55", "4161=88 4162=13", "4028=12",
                         "4140=00 4141=00", "4111=01",         "4142=00 4143=00", "4111=01"};
    const Texts commands = takeCommands();
    // Compares from the first expected command to the end of the journal, so a command sent after
    // the gain fails the test. If the first one is missing, the range is empty and fails too.
    EXPECT_EQ(Texts(std::ranges::find(commands, expected.front()), commands.end()), expected);
}

TEST(ConfigureZYR, ASecondCallSuitsAnotherInstrumentWhateverTheFirstWasDoing)
{
    sim::setUp(decimatingInstrument());
    initialise();
    // Leaves the first instrument decimating, at another gain and in long range mode. None of this
    // may survive the second start, whose instrument refuses entry 1.
    require(select(1, 0).status);
    setGainVectIndex(2);
    require(SetToLongRangeMode());

    sim::setUp(narrowBand());
    EXPECT_EQ(initialise(), 5);
    EXPECT_EQ(choice(), std::pair(0, 0));
    EXPECT_EQ(select(1, 0).status, -2);
    EXPECT_EQ(CfgGetScanMode(), WYX_SCAN_MODE_STANDARD);
    EXPECT_FALSE(wyx::settings().longRange);
    EXPECT_NEAR(measuredLevelDb(), -40, 0.05);
}

TEST(ConfigureZYR, AStoredChoiceThatTheInstrumentLacksGivesWayToTheNearest)
{
    const struct {
        std::uint8_t factor, range;
        int entry;
    } cases[] = {{2, 0, 1}, {2, 7, 1}, {4, 0, 0}};
    // A stored range that the entry lacks becomes range 0, as with {2, 7}; a factor that no entry
    // has, such as 4, gives entry 0.
    for (const auto& c : cases) {
        sim::setUp(decimatingInstrument());
        sim::eeprom()[decimationBytes] = c.factor;
        sim::eeprom()[decimationBytes + 1] = c.range;
        initialise();
        EXPECT_EQ(choice(), std::pair(c.entry, 0));
        // The trigger delay is divided by the factor in use: 500 ns at factor 2 are 250 ns.
        EXPECT_EQ(CfgGetTriggerDelay(), c.entry == 1 ? 250 : 500);
        EXPECT_EQ(sim::peekRegister(decimationRegister), c.entry == 1 ? 0x10U : 0x12U);
    }
}

TEST(Decimation, TheLongestRangeTakesASlotFromTheNextStartOn)
{
    // 43 nm are 8M samples at this delay.
    sim::setUp({.optics = {.triggerDelayNs = 1600}, .eeprom = {{"Low Limit (nm)", "1522"}}});
    initialise();
    initialise(); // by now under the first range's limit, which must not hide the second
    EXPECT_EQ(wyx::getZyrMeas(0)->capacity(), 4194304U);
    EXPECT_EQ(wyx::getLongRangePoints(), 4194304U);

    std::uint8_t restart = 9;
    EXPECT_EQ(DeciCfgRestartRequired(1, 0, &restart), 0);
    EXPECT_EQ(restart, 0);
    EXPECT_EQ(DeciCfgRestartRequired(0, 1, &restart), 0);
    EXPECT_EQ(restart, 1);
    // The new length is reported at once, but the slots keep their storage until the next start.
    // That start doubles the long range slot from 4194304 to 8388608 values and gives up one of
    // the five others.
    EXPECT_EQ(select(0, 1), (Selection{0, 0, 1}));
    EXPECT_EQ(wyx::getLongRangePoints(), 8388608U);

    EXPECT_EQ(initialise(), 4);
    EXPECT_EQ(wyx::getZyrMeas(4)->capacity(), 8388608U);
    EXPECT_EQ(emptyTrace(5), -2);

    EXPECT_EQ(configure(1), (Outcome{0, 1, 0, 5}));
    EXPECT_EQ(choice(), std::pair(5, 5));
}

TEST(Decimation, AChoiceIsMadeWhollyOrNotAtAll)
{
    sim::setUp(decimatingInstrument());
    initialise();
    sim::clearJournal();
    EXPECT_EQ(select(0, 0), (Selection{0, 0, 9}));
    for (const auto& [entry, range] : {std::pair{2, 0}, {6, 0}, {1, 9}, {1, 200}}) {
        EXPECT_TRUE(failsWith(select(entry, range).status, -2, "Traces not loaded"));
        std::uint8_t restart = 9;
        EXPECT_EQ(DeciCfgRestartRequired(entry, range, &restart), -1);
    }
    // The journal was cleared before the first selection, so this covers both the repeated choice
    // and the refused ones: none of them reached the hardware.
    EXPECT_EQ(takeCommands(), Texts{});

    sim::failTransfer(2, sim::Fault::timeOut); // the EEPROM's command
    // With the EEPROM write failing, the old entry and factor must stay in force. The same call
    // succeeds below once the fault is used up.
    EXPECT_EQ(select(1, 0).status, -1);
    EXPECT_EQ(choice(), std::pair(0, 0));
    EXPECT_EQ(CfgGetDeciFactor(), 1);

    EXPECT_EQ(select(1, 0), (Selection{0, 1, 0}));
    EXPECT_EQ(storedDecimation(), std::pair(2, 0));
    // Without writeEeprom the choice changes for now, while the stored bytes keep factor 2 for the
    // next start.
    EXPECT_EQ(select(0, 0, 0), (Selection{0, 1, 0}));
    EXPECT_EQ(storedDecimation(), std::pair(2, 0));

    // Setting the factor and then applying it is a second way to choose; the reported entry has to
    // follow.
    CfgSetDeciFactor(2);
    EXPECT_EQ(ConfigDecimation(), 0);
    EXPECT_EQ(choice(), std::pair(1, 0));
}

TEST(Decimation, LongRangeModeSuspendsIt)
{
    sim::setUp(decimatingInstrument());
    initialise();
    require(select(1, 0).status);
    // Gathers the register and the settings that must change together, so that a switch done by
    // halves is noticed.
    const auto state = [] {
        return std::tuple(sim::peekRegister(decimationRegister), CfgGetDeciFactor(), CfgGetScanMode(),
                          wyx::settings().longRange);
    };

    EXPECT_EQ(SetToLongRangeMode(), 0);
    EXPECT_EQ(state(), std::tuple(0x12U, 1, WYX_SCAN_MODE_EXTENDED, true));
    // Going back restores factor 2 without a new selection, so the choice must be kept while long
    // range mode overrides it.
    EXPECT_EQ(SetToStandardMode(), 0);
    EXPECT_EQ(state(), std::tuple(0x10U, 2, WYX_SCAN_MODE_STANDARD, false));

    EXPECT_EQ(IsExtendedSpotScanAvailable(), 1);
    sim::setup().fpgaVersion = {3, 1, 3};
    EXPECT_EQ(IsExtendedSpotScanAvailable(), 0);
}

} // namespace
