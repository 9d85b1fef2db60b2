/*
 * Drives the simulated instrument by raw commands, register writes and laser texts, and compares
 * its answers with values written out by hand. The fixture sets the simulator up anew for every
 * test and opens the device, and some tests call setUp again while it stays open. What the host
 * cannot see, such as the count of transfers, the sweeps and the motor positions, is taken from
 * the simulator directly.
 */
#include "tests/simulator/BareHost.hpp"

#include <numeric>

namespace {

using test::Bytes;
using test::Words;
using testing::ElementsAre;
using testing::IsEmpty;
using Device = test::BareHost;

TEST_F(Device, CarriesMessagesThatFillTheirLastPacket)
{
    // With their headers, the command and the reply are each two packets of 511 bytes.
    Bytes data(1015);
    // Counting bytes wrap at 256, which does not divide 511, so swapped or shifted packets would
    // not compare equal.
    std::iota(data.begin(), data.end(), 3);
    EXPECT_EQ(exchange({0x05, 0x00, 0x50}, data), Bytes{0});
    data.back() = 0; // the status
    EXPECT_EQ(exchange({0x06, 0x00, 0x50, 0xF6, 0x03}), data);
    // 7 + 1015 bytes fill two packets and need an empty third; the reply of status alone takes
    // one. The read command takes one, and its reply of 7 + 1014 + 1 bytes again three.
    EXPECT_EQ(sim::journal().transfers, 3 + 1 + 1 + 3);
}

TEST_F(Device, RefusesWhatTheFirmwareCannotDo)
{
    EXPECT_EQ(exchange({0x33}), Bytes{2});
    // A record is three bytes, an address and a value; this one lacks the value.
    EXPECT_EQ(exchange({0x01}, {0x20, 0x40}), Bytes{3});
    // 202 bytes ask for 101 registers at once.
    EXPECT_EQ(exchange({0x02}, Bytes(202)), Bytes{3});
    EXPECT_EQ(exchange({0x05, 0xFF, 0x3F}, {1}), Bytes{13});
    // Two bytes from 0x7FFF would run on to 0x8000.
    EXPECT_EQ(exchange({0x06, 0xFF, 0x7F, 2, 0}), Bytes{14});
}

TEST_F(Device, ChangesOneKeyOfTheEepromText)
{
    sim::setEepromText("Aux Delay = 1\r\nDelay = 2\r\nLast=3");
    sim::setEepromValue("Delay", "20");
    sim::setEepromValue("New", "4");
    // The key is matched whole, so "Aux Delay" keeps its value. The text before the equals sign
    // and the line's ending stay, and a new key first gets the line break that the last line
    // lacked.
    EXPECT_EQ(sim::eepromText(), "Aux Delay = 1\r\nDelay =20\r\nLast=3\nNew=4\n");

    sim::setUp({.optics = {.triggerDelayNs = 850}, .eeprom = {{"Laser Type", "0"}}});
    EXPECT_EQ(sim::eepromValue("Trigger Delay (ns)"), "850.000000");
    EXPECT_EQ(sim::eepromValue("Laser Type"), "0");
}

TEST_F(Device, ReadsOutByChannelOrInterleavedFromAMemoryAddress)
{
    sim::setRecordedSamples(1, {10, 11, 12, 13, 14});
    sim::setRecordedSamples(5, {50, 51, 52, 53, 54});
    // Channel mask 0x22 is channels 1 and 5. Address 1 is the first sample, so address 4 gives 13;
    // what lies beyond the record reads as 0.
    prepareReadOut(0x10, 0x22, 4, 3);
    EXPECT_THAT(receive(), ElementsAre(13, 14, 0, 53, 54, 0));
    // Here the count is of words, not of samples per channel. Six channels take turns, so the
    // eighth word is channel 1 again, one sample later.
    prepareReadOut(0x12, 0, 4, 8);
    EXPECT_THAT(receive(), ElementsAre(0, 13, 0, 0, 0, 53, 0, 14));
}

TEST_F(Device, SendsNoDataThatWereNotAcquiredAndAnnounced)
{
    prepareReadOut(0x10, 1, 0, 18);
    const auto before = kv::Timer::tickCountMs();
    EXPECT_THAT(receive(), IsEmpty());
    EXPECT_GE(kv::Timer::tickCountMs() - before, timeoutMs);

    sweep(1545, 100);
    // The registers still ask for 18, so an announcement of 17 does not fit. A matching one serves
    // a single read-out, as the last line shows.
    announce(17);
    EXPECT_THAT(receive(), IsEmpty());
    announce(18);
    EXPECT_EQ(receive().size(), 18);
    EXPECT_THAT(receive(), IsEmpty());
}

TEST_F(Device, TimesOutWithoutASweepThatIsLongEnough)
{
    acquire(1000);
    EXPECT_EQ(sim::peekRegister(0x4160), 1) << "the laser is off";

    tell("LAZ 1");
    tell("STOP 1551");
    // This many samples do not fit before the stop at 1551 nm, but half as many do. The register
    // tells no light (1) from a sweep that ended too early (2).
    acquire(100000); // 2 nm
    EXPECT_EQ(sim::peekRegister(0x4160), 2);
    acquire(50000);
    EXPECT_EQ(sim::peekRegister(0x4160), 0);
}

TEST_F(Device, EachLaserStartsWhereItsOwnDialectSays)
{
    struct Case {
        sim::LaserType type;
        std::vector<std::string> texts;
        std::string sweep;
        std::string foreign;
    };
    const std::vector<Case> cases{
        {sim::LaserType::newFocus, {"LAZ 1", "STR 1540", "STOP 1545"}, "SCAN", "STRIG 1540"},
        {sim::LaserType::vexa, {"LAZ 1", "STR 1539", "STRIG 1540", "STOP 1545"}, "SCAN", "MODE 2"},
        {sim::LaserType::tarsel,
         {"tarsel:shutter 1", "tarsel:conf 194670.427,194000,-1247"},
         "tarsel:sweep",
         "SCAN"},
    };
    for (const Case& laser : cases) {
        // Clears the journal too, so the count of sweeps below is this laser's own.
        sim::setUp({.laser = {.type = laser.type, .wavelengthErrorNm = 0.1}});
        for (const std::string& text : laser.texts)
            EXPECT_EQ(tell(text), "*") << text;
        EXPECT_EQ(tell(laser.foreign), "!");
        acquire(1000, laser.sweep);
        ASSERT_EQ(sim::journal().sweeps.size(), 1) << laser.texts.back();
        // The start is 1540 nm in every dialect, given by STR, by STRIG where STR says 1539, or as
        // 194670.427 GHz; the laser's error adds 0.1 nm.
        EXPECT_NEAR(sim::journal().sweeps[0].startNm, 1540.1, 1e-5);
    }
}

TEST_F(Device, TheLaserRefusesBadValuesAndCanBeOverridden)
{
    for (const char* text : {"STR 1561", "STOP 1549", "WAV 1310", "POW nan", "POW 25", "SPD"})
        EXPECT_EQ(tell(text), "#") << text;

    sim::overrideLaserReply("LAZ", "&", 1);
    EXPECT_EQ(tell("LAZ 1"), "&");
    // The override was used up by one reply, and the command that it answered did not switch the
    // laser on.
    EXPECT_EQ(tell("LAZ?"), "0");
}

TEST_F(Device, AMotorTakesItsTimeAndStopsAtItsSwitch)
{
    write(0x4531, 5000, 2);
    write(0x4530, 0x80 | 3);
    // Starts the move, so direction and step count are written before. The motor is told 5000
    // steps but ends at 3500.
    write(0x4510, 1);
    EXPECT_EQ(sim::peekRegister(0x4502), 0x01);
    kv::kvsleep(1000);
    EXPECT_EQ(sim::peekRegister(0x4502), 0x80);
    EXPECT_EQ(sim::motorPosition(4), 0);
    EXPECT_EQ(sim::motorPosition(5), 3500);
}

TEST_F(Device, AFaultSpoilsOneExchangeOnly)
{
    const Bytes addresses{0x11, 0x40, 0x13, 0x40};
    struct Case {
        std::size_t skipped;
        sim::Fault fault;
        std::optional<Bytes> reply;
    };
    // Skipping 0 transfers spoils the command, 1 the reply. A firmware status on the command
    // leaves no data, but on the reply it follows them.
    for (const Case& spoilt :
         {Case{0, sim::Fault::error, {}}, Case{1, sim::Fault::timeOut, {}},
          Case{0, sim::Fault::shortReply, Bytes{3, 0}}, Case{1, sim::Fault::shortReply, Bytes{3, 0}},
          Case{0, sim::Fault::firmwareStatus, Bytes{9}},
          Case{1, sim::Fault::firmwareStatus, Bytes{3, 4, 9}}}) {
        sim::failTransfer(spoilt.skipped, spoilt.fault, 9);
        EXPECT_EQ(exchange({0x02}, addresses), spoilt.reply);
        // The same request must succeed at once, without finding remains of the spoilt reply.
        EXPECT_EQ(exchange({0x02}, addresses), (Bytes{3, 4, 0}));
    }
}

} // namespace
