/*
 * Checks the firmware class at the level of single commands: their bytes, limits, deadlines and
 * error texts. The fixture connects a real communication plugin to the simulated device and builds
 * the firmware object on it. The tests then compare the simulator's journal with the expected
 * commands, or inject a failing status or transfer. Calls report failure by throwing, and
 * kv::guarded() turns that into the return code and error text that failsWith() checks.
 */
#include "instrument/control/hardware/CypressFirmware.hpp"
#include "simulator/Instrument.hpp"
#include "tests/support/Failures.hpp"

#include <KvCore/PluginLoader.hpp>
#include <KvCore/platform/Paths.hpp>

#include <filesystem>
#include <numeric>

namespace {

using namespace test;
using kv::message::communicationFailure;
using sim::Command;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using wyx::Register;
using Bytes = std::vector<std::uint8_t>;

// Looks for the plugin beside the test's own executable, so the working directory doesn't matter.
std::unique_ptr<kv::CommPlugin> connectedPlugin()
{
    const auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    std::unique_ptr<kv::CommPlugin> plugin(
        kv::PluginLoader::getInstance().loadPlugin<kv::CommPlugin>("UsbLink", folder));
    plugin->connect(kv::Timeout(0));
    return plugin;
}

// The order of the members counts. The firmware holds a plain pointer to the plugin, so the plugin
// has to be made before it and destroyed after it. The log comes last and therefore misses what
// the set-up writes.
class CypressFirmware : public testing::Test {
protected:
    std::unique_ptr<kv::CommPlugin> plugin = connectedPlugin();
    wyx::CypressFirmware firmware{plugin.get()};
    LogCapture log;
};

TEST_F(CypressFirmware, CommandsHaveTheirCodesAndLittleEndianParameters)
{
    // Low byte in the lower address: 0x34 and 0x12 are read back as 0x1234.
    sim::forceRegister(0x4003, 0x34);
    sim::forceRegister(0x4004, 0x12);
    sim::overrideLaserReply("*IDN?", "a laser");
    Bytes stored(2);

    EXPECT_EQ(firmware.getCypressVersion(), "Simulated firmware 1.0");
    firmware.writeRegister(Register::leds, 0xA5);
    EXPECT_EQ(firmware.readRegister(Register::leds), 0xA5);
    firmware.writeRegister16(Register::motorSteps, 0x0102);
    firmware.writeRegister32(Register::readOutCount, 0x01020304);
    EXPECT_EQ(firmware.readRegister16(Register::systemSeconds), 0x1234);
    firmware.writeEEPROM(0x7102, Bytes{7, 8}, 90'000);
    firmware.readEEPROM(0x7102, stored, 90'000);
    EXPECT_EQ(firmware.sendNewFocusCommand("*IDN?", 90'000), "a laser");
    firmware.acquireNext(0x00010203, 65000);
    firmware.setDebugging(true);

    EXPECT_THAT(stored, ElementsAre(7, 8));
    // Each entry is the command code, its parameters and its data. A register write repeats
    // address and value for every byte, so 0x0102 to 0x4531 becomes 31 45 02, 32 45 01. In the
    // last but one, 65000 is 0xFDE8 and goes out as E8 FD. The 90'000 of the EEPROM and laser
    // calls appears nowhere, as it stays on the host.
    EXPECT_THAT(sim::journal().commands,
                ElementsAreArray<Command>({
                    {0x02, {}, {0x10, 0x40}}, // the constructor's
                    {0x00},
                    {0x01, {}, {0x20, 0x40, 0xA5}},
                    {0x02, {}, {0x20, 0x40}},
                    {0x01, {}, {0x31, 0x45, 2, 0x32, 0x45, 1}},
                    {0x01, {}, {0x35, 0x43, 4, 0x36, 0x43, 3, 0x37, 0x43, 2, 0x38, 0x43, 1}},
                    {0x02, {}, {0x03, 0x40, 0x04, 0x40}},
                    {0x05, {0x02, 0x71}, {7, 8}},
                    {0x06, {0x02, 0x71, 2, 0}},
                    {0x0B, {}, {'*', 'I', 'D', 'N', '?'}},
                    {0x0D, {3, 2, 1, 0, 0xE8, 0xFD}},
                    {0x0F, {1}},
                }));
}

// All entries name the same register, so the order of execution shows in the result: the last
// write wins.
TEST_F(CypressFirmware, ABatchOfUpTo100RegistersIsOneCommand)
{
    Bytes values(101);
    std::vector<wyx::RegisterWrite> writes;
    std::vector<wyx::RegisterRead> reads;
    for (std::uint8_t i = 0; i < 101; ++i) {
        writes.push_back({Register::leds, i});
        // The reads keep pointers into values, which must not be resized from here on.
        reads.push_back({Register::leds, &values[i]});
    }
    sim::clearJournal();

    EXPECT_TRUE(failsWith(kv::guarded([&] { firmware.writeRegisters(writes); }), -1, "Internal Error."));
    // The log gets the failed check first, then the text for the user, then the operation that was
    // under way.
    EXPECT_THAT(log.texts(),
                ElementsAre("Variable num has value 101 which is not less than or equal to target value 100.",
                            "Internal Error.", "Unable to write Cypress FPGA registers."));
    EXPECT_TRUE(failsWith(kv::guarded([&] { firmware.readRegisters(reads); }), -1, "Internal Error."));

    firmware.writeRegisters(std::span(writes).first(100));
    firmware.readRegisters(std::span(reads).first(100));
    // Two commands in all, so the refused batches of 101 sent nothing.
    EXPECT_EQ(sim::journal().commands.size(), 2);
    // Of the values 0 to 99 the last one stays in the register, and all 100 reads find it. The
    // 101st entry keeps its 0.
    EXPECT_EQ(std::ranges::count(values, 99), 100);
}

TEST_F(CypressFirmware, TheEepromIsOpenFrom0x4000To0x8000)
{
    // 504 and 503 bytes fill the first packet of the command and of the reply to its last byte.
    for (const std::size_t length : {503, 504, 0x4000}) {
        Bytes written(length);
        Bytes read(length);
        // The bytes wrap at 256 and start at 247, 248 and 0 for the three lengths, so data left
        // over from the previous round can't pass for the new. The last length, 0x4000, covers the
        // whole open range.
        std::iota(written.begin(), written.end(), length);
        firmware.writeEEPROM(0x4000, written, 90'000);
        firmware.readEEPROM(0x4000, read, 90'000);
        EXPECT_EQ(read, written);
    }

    sim::clearJournal();
    Bytes two(2);
    // One address too low, and one byte too far: 0x7FFF + 2 = 32769. The end is summed in 32 bits,
    // and neither call reaches the device.
    EXPECT_EQ(kv::guarded([&] { firmware.writeEEPROM(0x3FFF, two, 90'000); }), -1);
    EXPECT_EQ(kv::guarded([&] { firmware.readEEPROM(0x7FFF, two, 90'000); }), -1);
    EXPECT_THAT(sim::journal().commands, IsEmpty());
    EXPECT_THAT(
        log.texts(),
        ElementsAre(
            "Variable addr has value 16383 which is not greater than or equal to target value 16384.",
            "Internal Error.", "Failed to write EEPROM.",
            "Variable (UINT32)addr + (UINT32)length has value 32769 which is not less than or equal to "
            "target value 32768.",
            "Internal Error.", "Failed to read EEPROM."));
}

// The precise meaning of a status goes to the log only; the caller gets a more general text.
// Status 29 shows what happens to a number without a meaning of its own.
TEST_F(CypressFirmware, AStatusGivesItsMeaningAndATextForTheUser)
{
    const struct {
        std::uint8_t status;
        const char* meaning;
        const char* text;
    } cases[]{
        {1, "Backend FPGA is not ready.", "The device failed to power on correctly."},
        {7, "Cypress received NACK after sending an RS232 packet..", communicationFailure},
        {18, "Cypress timed out while reading bulk data from the FPGA.", communicationFailure},
        {28, "Not enough gascell lines found for gascell fitting.", "Internal Error."},
        {29, "Cypress sent invalid status code.", "Internal Error."},
    };
    for (const auto& [status, meaning, text] : cases) {
        // The log has to hold only this round's three lines for the exact comparison below.
        log.clear();
        sim::failCommand(0x01, status);
        EXPECT_TRUE(failsWith(kv::guarded([&] { firmware.writeRegister(Register::leds, 0x1F); }), -1, text));
        EXPECT_THAT(
            log.texts(),
            ElementsAre(meaning, text, "Unable to write Cypress FPGA register 0x4020 with value 0x1f."));
    }
}

TEST_F(CypressFirmware, AShortReplyIsAFailureAndChangesNothing)
{
    Bytes bytes{0xEE, 0xEE};
    const std::function<void()> reads[]{
        [&] { bytes[0] = firmware.readRegister(Register::versionMajor); },
        [&] {
            firmware.readRegisters(
                {{Register::versionMajor, &bytes[0]}, {Register::versionMinor, &bytes[1]}});
        },
        [&] { firmware.readEEPROM(0x4000, bytes, 90'000); },
    };
    for (const auto& read : reads) {
        // Lets the command through and cuts its reply short.
        sim::failTransfer(1, sim::Fault::shortReply);
        EXPECT_TRUE(failsWith(kv::guarded(read), -1, communicationFailure));
        // The marker bytes survive, so a reply is checked for its length before anything is copied
        // to the caller.
        EXPECT_THAT(bytes, ElementsAre(0xEE, 0xEE));
    }
    // The failure was used up by one transfer, and the link works again without reconnecting.
    EXPECT_EQ(firmware.readRegister(Register::versionMajor), 3);
}

TEST_F(CypressFirmware, OnlyTheEepromAndBulkDataHaveTheirCallersDeadline)
{
    Bytes bytes(2);
    kv::CommBuffer buffer(bytes);
    // Register access and laser commands end after 4000 ms, even where the laser call is given
    // 90'000. The EEPROM cases use two different values to show that each takes its own argument.
    const std::pair<std::function<void()>, int> cases[]{
        {[&] { firmware.readRegister(Register::leds); }, 4000},
        {[&] { firmware.sendNewFocusCommand("*IDN?", 90'000); }, 4000},
        {[&] { firmware.readEEPROM(0x7000, bytes, 90'000); }, 90'000},
        {[&] { firmware.writeEEPROM(0x7000, bytes, 80'000); }, 80'000},
        {[&] { firmware.acquire(buffer, 2, 65'000); }, 65'000},
    };
    for (const auto& [operation, deadlineMs] : cases) {
        const std::int64_t startMs = kv::Timer::tickCountMs();
        sim::failTransfer(0, sim::Fault::timeOut);
        EXPECT_TRUE(failsWith(kv::guarded(operation), -1, communicationFailure));
        EXPECT_NEAR(kv::Timer::tickCountMs() - startMs, deadlineMs, 10);
        // A good read after every time-out shows that the link has recovered before the next case
        // starts.
        EXPECT_EQ(firmware.readRegister(Register::versionMajor), 3);
    }
}

} // namespace
