/*
 * Follows the New Focus driver through switching on, setting up, sweeping and switching off, text
 * by text, and then through refusals, a busy laser and a broken link. The order of the texts is
 * part of what is checked. Replies overridden without a count stay in force until clearFaults,
 * while those with a count run out by themselves.
 */
#include "tests/instrument/control/laser/LaserBench.hpp"

namespace {

using namespace testing;
using test::failsWith;
using test::succeeds;

struct NewFocus : test::LaserBench {
    void SetUp() override { install(sim::LaserType::newFocus); }
};

constexpr const char* notYetReady = "It has been detected that the laser is not yet ready";

TEST_F(NewFocus, IsSwitchedOnSetUpSweptAndSwitchedOff)
{
    ASSERT_TRUE(succeeds(setLaserState(1)));
    // The settings go out before "LAZ 1" and the power after it. Power and speed come from the
    // profile that install filled in; 12.9 nm/s is cut to 12.
    EXPECT_EQ(sent(), (Texts{"ID?", "ID?", "SPD 12", "NUM 1", "MODE 2", "DWL 0", "STACC 0.000000",
                             "STDEC 0.000000", "INT 0", "LAZ 1", "POW 7.500000"}));

    ASSERT_TRUE(succeeds(setUpSweep()));
    // The old acceleration ranges are cleared before the wavelengths move. The new ones lie
    // outside the sweep: 1550 - 1 = 1549, with the profile's 1 nm, and 1560 + 0.1, which a float
    // holds as 1560.099976.
    EXPECT_EQ(sent(), (Texts{"OPC?", "STACC 0.000000", "STDEC 0.000000", "STOP?", "STR 1550.000000",
                             "STOP 1560.000000", "STACC 1549.000000", "STDEC 1560.099976", "WAV 1550.000000",
                             "OPC?", "SPD 12"}));

    EXPECT_EQ(pollLaser(), 1);
    EXPECT_TRUE(succeeds(wyx::sweepLaser()));
    EXPECT_TRUE(succeeds(setSweepState(0)));
    EXPECT_TRUE(succeeds(wyx::resetLaser()));
    EXPECT_TRUE(succeeds(setLaserState(0)));
    // In order: the poll, the sweep, its stop, the return to the start wavelength, and two texts
    // for switching off.
    EXPECT_EQ(sent(), (Texts{"OPC?", "SCAN", "ABORT", "WAV 1550.000000", "LAZ 0", "POW 7.500000"}));

    // Switching on clears the acceleration ranges, so the same sweep needs them again.
    switchOn();
    ASSERT_TRUE(succeeds(setUpSweep()));
    EXPECT_THAT(sent(), Contains("STACC 1549.000000"));
}

TEST_F(NewFocus, SetsUpTheRangeInSinglePrecision)
{
    switchOn();
    ASSERT_TRUE(succeeds(setUpSweep(offGridPosition, offGridSamples)));
    // The outer limits are worked out from the rounded ends and rounded again. Floats are 1/8192
    // nm apart here, so 1563.109009 + 0.1 becomes 1563.208984.
    EXPECT_EQ(sent(), (Texts{"OPC?", "STACC 0.000000", "STDEC 0.000000", "STOP?", "STR 1553.069092",
                             "STOP 1563.109009", "STACC 1552.069092", "STDEC 1563.208984", "WAV 1553.069092",
                             "OPC?", "SPD 12"}));
}

TEST_F(NewFocus, MovesItsStopFirstForAHigherRangeAndMayLackAccelerationRanges)
{
    // A laser that does not know STDEC can still be switched on, and its sweeps are set up without
    // STACC and STDEC.
    sim::overrideLaserReply("STDEC", "!");
    switchOn();
    ASSERT_TRUE(succeeds(setWavelength_sgl(1535, 1540)));
    sim::clearJournal();
    // The new start, 1550, lies above the held stop, 1540, so the stop has to move first or the
    // start would pass it. The 0.2 nm range is widened to 1 nm, giving 1551.
    ASSERT_TRUE(succeeds(setWavelength_sgl(1550, 1550.2f)));
    EXPECT_EQ(sent(),
              (Texts{"OPC?", "STOP?", "STOP 1551.000000", "STR 1550.000000", "WAV 1550.000000", "OPC?"}));
}

TEST_F(NewFocus, ARefusalIsGivenItsReason)
{
    // "&" alone is ambiguous, so the answer to "OPC?" picks the reason: 2 means not yet ready, 0
    // an illegal condition. For the other replies the state makes no difference.
    const struct {
        const char *reply, *state, *reason;
    } cases[] = {
        {"!", "1", "An invalid/unknown command has been issued to the laser."},
        {"#", "1", "One of the arguments sent to the laser is invalid."},
        {"&", "2", notYetReady},
        {"&", "0", "The command issued to the laser cannot be executed due to an illegal condition"},
    };
    for (const auto& refusal : cases) {
        sim::clearFaults();
        sim::overrideLaserReply("LAZ", refusal.reply);
        sim::overrideLaserReply("OPC?", refusal.state);
        EXPECT_TRUE(failsWith(setLaserState(1), -2, StartsWith(refusal.reason)));
    }

    sim::clearFaults();
    sim::overrideLaserReply("STR", "#");
    EXPECT_TRUE(failsWith(setUpSweep(), -2, cases[1].reason));
    EXPECT_TRUE(succeeds(setLaserPower(2.5)));
    // No reply is overridden for POW; the simulated laser itself refuses 1000.
    EXPECT_TRUE(failsWith(setLaserPower(1000), -2, cases[1].reason));

    // With a wrong identification nothing follows the two queries, so no setting reaches a laser
    // of another kind.
    sim::overrideLaserReply("ID?", "Vexa2200");
    sim::clearJournal();
    EXPECT_TRUE(failsWith(setLaserState(1), -1, HasSubstr("does not identify itself")));
    EXPECT_EQ(sent(), (Texts{"ID?", "ID?"}));
}

TEST_F(NewFocus, ABusyLaserIsAskedAHundredTimesInHalfASecond)
{
    switchOn();
    // 99 busy answers leave the hundredth query to succeed, which is the last one allowed.
    sim::overrideLaserReply("OPC?", "0", 99);
    EXPECT_EQ(pollLaser(), 1);

    sim::overrideLaserReply("OPC?", "2");
    sim::clearJournal();
    // A hundred queries in at least 500 ms are about 5 ms apart.
    EXPECT_THAT(millisecondsOf([] { EXPECT_EQ(pollLaser(), 0); }), AllOf(Ge(500), Lt(1000)));
    EXPECT_EQ(sent(), Texts(100, "OPC?"));
    EXPECT_TRUE(failsWith(setUpSweep(), -2, StartsWith(notYetReady)));

    std::uint16_t ready = 1;
    // A busy laser is an answer here, not a failure: the call succeeds and sets ready to 0.
    EXPECT_TRUE(succeeds(IsLaserReady(&ready)));
    EXPECT_EQ(ready, 0);
}

TEST_F(NewFocus, ABrokenLinkEndsWhatWasUnderWay)
{
    switchOn();
    // Lets "OPC?", both clearing texts and "STOP?" through and breaks the link at STR. The setup
    // must stop there and not go on to WAV.
    breakLink(4);
    EXPECT_EQ(wyx::setupLaser(74948112.0f, 480437, 0), -1);
    EXPECT_THAT(sent(), Not(Contains(StartsWith("WAV"))));

    breakLink();
    EXPECT_EQ(pollLaser(), 0);
    breakLink();
    EXPECT_EQ(wyx::sweepLaser(), -1);
    breakLink();
    EXPECT_EQ(setSweepState(0), -1);

    std::uint16_t ready = 1;
    breakLink();
    // This call turns the broken link into -2, where the others pass on -1.
    EXPECT_TRUE(failsWith(IsLaserReady(&ready), -2, "Laser is not responding"));
    breakLink();
    EXPECT_TRUE(failsWith(wyx::resetLaser(), -1, "Laser is not responding")) << "the first failure's text";
}

} // namespace
