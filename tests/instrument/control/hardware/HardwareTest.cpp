/*
 * Tests the layer between the public calls and the device registers: connecting, versions, resets,
 * LEDs, warm-up time, EEPROM sections and the wait for an acquisition. A test sets up a simulated
 * instrument, forces registers or failures in it, and checks return codes, error texts and the
 * commands sent. The connection made by initCypress() or connectInstrument() is shared by all
 * later calls, which fail with a text of their own as long as there is none.
 */
#include "instrument/control/hardware/AcquisitionRegisters.hpp"
#include "instrument/control/hardware/Eeprom.hpp"
#include "instrument/control/hardware/Leds.hpp"
#include "tests/instrument/Bench.hpp"

#include <wyx/acquisition.h>
#include <wyx/motors.h>
#include <wyx/switches.h>

namespace {

using namespace test;
using testing::AllOf;
using testing::ElementsAre;
using testing::Ge;
using testing::HasSubstr;
using testing::Le;

constexpr std::uint8_t readRegisters = 0x02;
constexpr std::uint8_t debugOutput = 0x0F;

// Calls that return a status give -1 and the same text. ZYR_HW_On() answers 0 for "not on", and
// CheckFPGAVersion() gives the -1 it also uses for a version that is too old.
TEST(Connection, WithoutOneEveryAccessSaysSo)
{
    uint8_t byte = 0;
    int16_t sample = 0;
    uint32_t count = 0;
    char text[WYX_VERSION_TEXT_BYTES];
    const std::function<int()> accesses[] = {
        [&] { return SetLED(2, 1); },
        [&] { return getFGPAversion(text); },
        [&] { return ReadEEPROM(0x4000, 1, &byte); },
        [&] { return SetMUX(1); },
        [&] { return setSpinSwitchPos(1); },
        [&] { return MoveMotor(1, 0, 1, 0, &byte, &byte, &byte); },
        [&] { return ReadDDR2(0, 1, &sample); },
        [&] { return GenericAcqData(0, nullptr, &count); },
    };
    for (const auto& access : accesses)
        EXPECT_TRUE(failsWith(access(), -1, "Cypress firmware is not initialized"));
    EXPECT_EQ(ZYR_HW_On(), 0);
    EXPECT_EQ(CheckFPGAVersion(0, 0, 0), -1);
}

TEST(Connection, CanBeMadeAgainAndOutlivesAFailedAttempt)
{
    // A device that fails its set-up is not taken on, so that a failed call leaves everything as it was.
    sim::failCommand(debugOutput, 1);
    // Connecting reads 4010 and then switches the debug output. The second command fails here,
    // after the device has already answered the first.
    EXPECT_TRUE(failsWith(initCypress(), -1, "The device failed to power on correctly."));
    EXPECT_TRUE(failsWith(SetLED(0, 1), -1, "Cypress firmware is not initialized"));
    EXPECT_THAT(takeCommands(), ElementsAre("4010?", "code 0F"));

    sim::setup().usb.plugged = false;
    EXPECT_TRUE(failsWith(initCypress(), -1, HasSubstr("Communication failure")));
    sim::setup().usb.plugged = true;
    ASSERT_TRUE(succeeds(initCypress()));
    EXPECT_THAT(takeCommands(), ElementsAre("4010?", "code 0F"));
    ASSERT_TRUE(succeeds(initCypress()));
    EXPECT_TRUE(succeeds(SetLED(0, 1)));

    // The new attempt fails at its first read, but the connection made before it stays in use.
    sim::failCommand(readRegisters, 1);
    EXPECT_TRUE(failsWith(initCypress(), -1, "The device failed to power on correctly."));
    EXPECT_TRUE(succeeds(SetLED(0, 0)));

    sim::setup().usb.plugged = false;
    EXPECT_EQ(initCypress(), -1);
    // The earlier connection is still in place, so the error now comes from the link and not from
    // a missing connection.
    EXPECT_TRUE(failsWith(SetLED(0, 1), -1, HasSubstr("Communication failure")));
}

TEST(Versions, ReadAsTextAndCompareByPart)
{
    connectInstrument({.fpgaVersion = {3, 1, 4}, .firmwareVersion = std::string(300, 'v')});
    char text[WYX_VERSION_TEXT_BYTES];
    char details[] = "stale";
    ASSERT_TRUE(succeeds(getUSBversion(text, details)));
    // The 300 characters are cut to 255, and the details are emptied rather than left as they
    // were.
    EXPECT_EQ(text, std::string(255, 'v'));
    EXPECT_STREQ(details, "");

    // The date is stored with one decimal digit in each half byte: 0x05, 0x11 and 0x20 read as
    // 5/11/2020.
    for (const auto& [address, value] :
         {sim::RegisterWrite{0x4010, 2}, {0x4014, 17}, {0x4015, 0x20}, {0x4016, 0x11}, {0x4017, 0x05}})
        sim::forceRegister(address, value);
    ASSERT_TRUE(succeeds(getFGPAversion(text)));
    EXPECT_STREQ(text, "Platform 2, v 3.1.4, Revision 17, Built 5/11/2020");
    // A half byte that is no decimal digit ends the number: 0x2A gives 2, and 0xA2 gives 0.
    sim::forceRegister(0x4016, 0x2A);
    sim::forceRegister(0x4017, 0xA2);
    ASSERT_TRUE(succeeds(getFGPAversion(text)));
    EXPECT_THAT(text, HasSubstr("Built 0/2/2020"));

    EXPECT_EQ(CheckFPGAVersion(3, 1, 4), 0);
    // The instrument has 3.1.4. The middle part decides against 3.0.9, although 4 is less than 9.
    EXPECT_EQ(CheckFPGAVersion(3, 0, 9), 1);
    EXPECT_EQ(CheckFPGAVersion(3, 2, 0), -1);
}

TEST(Resets, EachHasItsRegister)
{
    connectInstrument();
    for (uint8_t block = 0; block <= 5; ++block)
        EXPECT_TRUE(succeeds(resetFPGA(block)));
    // There is no block 6, and nothing is sent for it. The seven writes below are blocks 0 to 5
    // and the reset of the whole hardware, which equals that of block 0.
    EXPECT_EQ(resetFPGA(6), -1);
    EXPECT_TRUE(succeeds(resetZYR_HW()));
    EXPECT_THAT(takeCommands(),
                ElementsAre("4001=80", "4001=02", "4001=01", "4101=80", "4301=80", "4501=80", "4001=80"));
}

// The LEDs share one register, so each change reads it first and writes it back with a single bit
// altered. That is why 82 becomes 02 and the laser's LED stays lit when LED 7 goes out.
TEST(Leds, ChangeOneBitAtATime)
{
    connectInstrument();
    for (uint8_t led = 0; led < 8; ++led)
        require(SetLED(led, 0));
    EXPECT_EQ(ZYR_HW_On(), 0);
    sim::clearJournal();

    // Any value other than 0 switches the LED on.
    require(SetLED(7, 200));
    wyx::SetLaserStateIndicator(true);
    require(SetLED(7, 0));
    EXPECT_EQ(SetLED(8, 1), -3);
    EXPECT_THAT(takeCommands(), ElementsAre("4020?", "4020=80", "4020?", "4020=82", "4020?", "4020=02"));
    EXPECT_EQ(ZYR_HW_On(), 1);

    sim::failCommand(readRegisters, 4);
    EXPECT_TRUE(failsWith(kv::guarded([] { wyx::SetLaserStateIndicator(false); }), -1, "Failed to set LED"));
}

TEST(WarmUp, WaitsForTheSlowerOfTwoClocksUntilTheComputerIsWarm)
{
    connectInstrument();
    // Half an hour beyond the computer's present clock, so that the computer isn't warm yet,
    // however long it has been running.
    const auto minutes = static_cast<uint32_t>(kv::Timer::tickCountMs() / 60'000 + 30);
    const auto setSecondsOn = [](uint32_t seconds) {
        sim::forceRegister(0x4003, seconds % 256);
        sim::forceRegister(0x4004, seconds / 256);
    };
    uint32_t left = 0;
    setSecondsOn(1000);
    require(WarmUpTimeRemaining(30, &left));
    // 30 * 60 - 1000 = 800 seconds. Sixteen minutes are only 960, and the result then stays at 0
    // instead of going negative.
    EXPECT_EQ(left, 800U);
    EXPECT_THAT(takeCommands(), ElementsAre("4003? 4004?", "4103? 4104?", "4303? 4304?", "4503? 4504?"));
    require(WarmUpTimeRemaining(16, &left));
    EXPECT_EQ(left, 0U);

    // Leaves the computer 100 s short. The device is then 300 s short, so 300 counts; with the
    // device at 20 s, the computer's 100 counts.
    kv::kvsleep(static_cast<uint32_t>(minutes * 60'000 - 100'000 - kv::Timer::tickCountMs()));
    setSecondsOn(minutes * 60 - 300);
    EXPECT_EQ(SystemWarmUp(minutes), 300);
    setSecondsOn(minutes * 60 - 20);
    EXPECT_EQ(SystemWarmUp(minutes), 100);
    kv::kvsleep(100'000);
    EXPECT_EQ(SystemWarmUp(minutes), 0);
    // The device is still 20 s short and the time asked for is an hour longer, but once the
    // computer has been warm the answer stays 0.
    EXPECT_EQ(SystemWarmUp(minutes + 60), 0);
}

TEST(Eeprom, SectionsLieAtTheirAddresses)
{
    connectInstrument();
    wyx::WriteEEPROM_CfgSection("a=1\n");
    EXPECT_THAT(sim::eeprom().subspan(0x4000, 4), ElementsAre('a', '=', '1', '\n'));
    // The rest of the 4096 bytes is filled with zeros, which is how the reader finds the end of
    // the text.
    EXPECT_THAT(sim::eeprom().subspan(0x4004, 4092), testing::Each(0));
    EXPECT_EQ(wyx::ReadEEPROM_CfgSection(), "a=1\n");
    // A text of 4096 characters would leave no room for a closing zero and is refused. Reading
    // still copes with a full section and stops at its end, though 5000 bytes are filled.
    EXPECT_EQ(kv::guarded([] { wyx::WriteEEPROM_CfgSection(std::string(4096, 'x')); }), -1);
    std::ranges::fill(sim::eeprom().subspan(0x4000, 5000), 'x');
    EXPECT_EQ(wyx::ReadEEPROM_CfgSection(), std::string(4096, 'x'));

    wyx::WriteEEPROM_DeciSection({2, 3});
    EXPECT_THAT(wyx::ReadEEPROM_DeciSection(), testing::FieldsAre(2, 3));
    // Writes both bytes of the section, so the earlier 3 becomes 0.
    require(WriteEEPROM_Deci(4));
    EXPECT_THAT(sim::eeprom().subspan(0x7000, 2), ElementsAre(4, 0));

    uint16_t address = 0, size = 0;
    require(GetEepromCfgBankInfo(&address, &size));
    EXPECT_THAT((std::array{address, size}), ElementsAre(0x4000, 4096));
    require(GetEepromDataSectionInfo(&address, &size));
    EXPECT_THAT((std::array{address, size}), ElementsAre(0x4000, 16383));
}

TEST(Eeprom, GivesUpAfter90Seconds)
{
    connectInstrument();
    const auto expectTimeOut = [](auto access, const char* text) {
        require(SetLED(0, 1)); // The link recovers from the last failure, in transfers of its own.
        // Applies to the very next transfer, so it has to be armed after SetLED().
        sim::failTransfer(0, sim::Fault::timeOut);
        EXPECT_NEAR(durationMs([&] { EXPECT_TRUE(failsWith(kv::guarded(access), -1, text)); }), 90'000, 100);
    };
    expectTimeOut([] { wyx::ReadEEPROM_DeciSection(); }, "Failed to read EEPROM");
    expectTimeOut([] { return WriteEEPROM_Deci(1); }, "Failed to write EEPROM");
}

TEST(AcquisitionWait, NamesEachCauseOfATimeOutAndPutsItsLedOut)
{
    struct Case {
        uint8_t status, flags;
        std::int64_t waitMs;
        Texts causes;
    };
    // Where the device reports a time-out itself, the wait ends at once. The last two cases set no
    // such flag, so the host's own limit of 25 s ends the wait and is logged as clock_timeout.
    const Case cases[] = {
        {0x41, 0x00, 10, {"\tfpga_timeout == 1"}},
        {0x00, 0x03, 10, {"\ttrigger_timeout == 1", "\tacq_timeout == 1"}},
        {0x01, 0x00, 25'000, {"\tclock_timeout == 1"}},
        {0x02, 0x00, 25'000, {"\tclock_timeout == 1"}},
    };
    connectInstrument();
    for (const Case& c : cases) {
        sim::forceRegister(0x4102, c.status);
        sim::forceRegister(0x4160, c.flags);
        const LogCapture log;
        const auto waitedMs = durationMs([] {
            EXPECT_TRUE(failsWith(kv::guarded(wyx::AcqData), -2, "Timed out waiting to acquire data."));
        });
        EXPECT_THAT(waitedMs, AllOf(Ge(c.waitMs), Le(c.waitMs + 20)));

        Texts expected = c.causes;
        expected.insert(expected.begin(), "Timeout in AcqData");
        expected.emplace_back("Timed out waiting to acquire data.");
        EXPECT_EQ(log.texts(), expected);
        const auto& writes = sim::journal().registerWrites;
        ASSERT_EQ(writes.size(), 2U);
        // The two writes switch bit 0x04 on and off again, so the LED goes out even though the
        // wait ends in an exception.
        EXPECT_TRUE((writes[0].value & 0x04) != 0 && (writes[1].value & 0x04) == 0);
        sim::clearJournal();
    }
}

// The channel bits in 0x4132 are ignored until 0x80 is set in 0x4102. Each entry then holds its
// channel's own bit: 0xE9 gives 1, 8 and 32 for channels 0, 3 and 5, and its two top bits belong
// to no channel.
TEST(ChannelStatus, CountsOnlyWhileTheSummaryBitIsSet)
{
    connectInstrument();
    sim::forceRegister(0x4132, 0xE9);
    EXPECT_THAT(wyx::readChannelStatusFlags().overRange, testing::Each(0));
    sim::forceRegister(0x4102, 0x81);
    const wyx::ChannelStatus status = wyx::readChannelStatusFlags();
    EXPECT_EQ(status.any, 0x80);
    EXPECT_THAT(status.overRange, ElementsAre(1, 0, 0, 8, 0, 32));
    EXPECT_TRUE(status.isPolarisationOverRange());
    // 0x1D has channels 0, 2, 3 and 4 set but not 5, and none of these counts as polarisation.
    sim::forceRegister(0x4132, 0x1D);
    EXPECT_FALSE(wyx::readChannelStatusFlags().isPolarisationOverRange());
}

} // namespace
