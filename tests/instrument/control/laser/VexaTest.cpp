/*
 * Follows the Vexa driver through a full cycle, text by text, and then through its failures. This
 * driver asks the laser for its condition before and after it changes the range, and reads "ERR?"
 * to give a reason for what went wrong. Many replies are overridden for a fixed number of queries,
 * so their counts depend on the exact order of the texts.
 */
#include "tests/instrument/control/laser/LaserBench.hpp"

namespace {

using namespace testing;
using test::failsWith;
using test::succeeds;

struct Vexa : test::LaserBench {
    void SetUp() override { install(sim::LaserType::vexa); }
};

TEST_F(Vexa, IsSwitchedOnSetUpSweptAndSwitchedOff)
{
    // Switching on takes at least three seconds, even when the laser answers at once.
    EXPECT_THAT(millisecondsOf([] { EXPECT_TRUE(succeeds(setLaserState(1))); }), AllOf(Ge(3000), Lt(3100)));
    EXPECT_EQ(sent(), (Texts{"ID?", "ID?", "LAZ?", "LAZ 1", "OPC?", "ERR?", "POW 7.500000", "SPD 12"}));
    ASSERT_TRUE(succeeds(setLaserPower(2)));
    // "LAZ?" reports that the laser is already on, so the initialisation and the profile's power
    // are skipped.
    ASSERT_TRUE(succeeds(setLaserState(1)));
    EXPECT_EQ(sent(), (Texts{"POW 2.000000", "ID?", "ID?", "LAZ?"})) << "the host's power stays";

    ASSERT_TRUE(succeeds(setUpSweep()));
    // The five queries of the ready test frame the settings. STR and STOP carry the outer limits,
    // 1550 - 1 and 1560 + 0.1, while STRIG and ETRIG carry the sweep itself.
    EXPECT_EQ(sent(), (Texts{"OPC?", "ATT?", "LAZ?", "LCK?", "LAZ?", "STR 1549.000000", "OPC?", "ERR?",
                             "STOP 1560.099976", "STRIG 1550.000000", "ETRIG 1560.000000", "OPC?", "ATT?",
                             "LAZ?", "LCK?", "LAZ?", "SPD 12"}));

    EXPECT_EQ(pollLaser(), 1);
    EXPECT_TRUE(succeeds(wyx::sweepLaser()));
    EXPECT_TRUE(succeeds(setSweepState(0)));
    EXPECT_TRUE(succeeds(wyx::resetLaser()));
    EXPECT_TRUE(succeeds(setLaserState(0)));
    // Stopping the sweep and resetting send nothing to this laser.
    EXPECT_EQ(sent(), (Texts{"OPC?", "SCAN", "LAZ?", "LAZ 0"}));
}

TEST_F(Vexa, ASwitchOnThatFailedHalfWayIsFinishedByTheNext)
{
    // The error arrives after "LAZ 1", so the laser is on but has no power or speed set. The next
    // call skips "LAZ 1" and sends just those two; the one after that finds nothing left to do.
    sim::overrideLaserReply("ERR?", "27.0", 1);
    EXPECT_TRUE(failsWith(setLaserState(1), -2, "Code: 27 -- Locking of control loops failed."));
    EXPECT_EQ(sent(), (Texts{"ID?", "ID?", "LAZ?", "LAZ 1", "OPC?", "ERR?"}));
    ASSERT_TRUE(succeeds(setLaserState(1)));
    EXPECT_EQ(sent(), (Texts{"ID?", "ID?", "LAZ?", "POW 7.500000", "SPD 12"}));
    ASSERT_TRUE(succeeds(setLaserState(1)));
    EXPECT_EQ(sent(), (Texts{"ID?", "ID?", "LAZ?"}));
}

TEST_F(Vexa, SetsUpTheRangeInSinglePrecision)
{
    switchOn();
    ASSERT_TRUE(succeeds(setUpSweep(offGridPosition, offGridSamples)));
    EXPECT_THAT(sent(), IsSupersetOf({"STR 1552.069092", "STOP 1563.208984", "STRIG 1553.069092",
                                      "ETRIG 1563.109009"}));
}

TEST_F(Vexa, TheReadyTestNamesWhatIsWrong)
{
    switchOn();
    std::uint16_t ready = 0;
    // Unlike the New Focus driver, this one reports a busy laser as a failure with a reason.
    sim::overrideLaserReply("OPC?", "0", 1);
    EXPECT_TRUE(failsWith(IsLaserReady(&ready), -2, "The laser is busy performing a previous operation"));

    sim::overrideLaserReply("ATT?", "0", 1);
    EXPECT_TRUE(failsWith(IsLaserReady(&ready), -2, HasSubstr("not at an appropriate temperature")));
    EXPECT_EQ(ready, 0);

    // A lock query answered with 0 does not keep the laser from being ready.
    sim::overrideLaserReply("LCK?", "0");
    EXPECT_TRUE(succeeds(IsLaserReady(&ready)));
    EXPECT_EQ(ready, 1);
    // The test asks "LAZ?" twice, before and after "LCK?". The two replies are used up in turn, so
    // the laser seems to go off in between.
    sim::overrideLaserReply("LAZ?", "1", 1);
    sim::overrideLaserReply("LAZ?", "0", 1);
    EXPECT_TRUE(failsWith(IsLaserReady(&ready), -2, HasSubstr("no longer ready to perform measurements")));
    EXPECT_EQ(ready, 0);
}

TEST_F(Vexa, AFailedSettingGivesTheLasersReasonAndWhatWasBeingSet)
{
    switchOn();
    // The number before the point is the code: "24.0" gives 24. An unlisted code and an empty
    // reply share the general text, and a refused setting has its reason from the reply itself.
    const struct {
        const char *command, *reply, *reason;
    } cases[] = {
        {"ERR?", "24.0", "Code: 24 -- Wavelength fit operation failed."},
        {"ERR?", "99.1", "An unknown error occurred during the laser operation."},
        {"ERR?", "", "An unknown error occurred during the laser operation."},
        {"ETRIG", "#", "One of the arguments sent to the laser is invalid."},
    };
    const std::string context = "\nError encountered while setting the wavelength parameters for the sweep.";
    for (const auto& failure : cases) {
        sim::overrideLaserReply(failure.command, failure.reply, 1);
        EXPECT_TRUE(failsWith(setUpSweep(), -2, failure.reason + context));
    }

    // The first reply lets the opening ready test pass; the hundred after it keep the laser busy
    // once STR is sent. At about 10 ms a query, the wait ends after a second.
    sim::overrideLaserReply("OPC?", "1", 1);
    sim::overrideLaserReply("OPC?", "0", 100);
    EXPECT_THAT(millisecondsOf([&] {
                    EXPECT_TRUE(failsWith(setUpSweep(), -2, "Unable to set start wavelength" + context));
                }),
                AllOf(Ge(1000), Lt(1500)));

    sim::overrideLaserReply("POW", "#");
    EXPECT_TRUE(failsWith(setLaserPower(99), -2, EndsWith("a value outside the specified limits.")));
}

TEST_F(Vexa, HasTwoMinutesToInitialiseAndNeedNotAnswerMeanwhile)
{
    // Both identification queries need the wrong answer, hence the count of 2.
    sim::overrideLaserReply("ID?", "New Focus 8700", 2);
    EXPECT_TRUE(failsWith(setLaserState(1), -2, "Identification string returned by laser is invalid."));

    sim::overrideLaserReply("OPC?", "0");
    // The three seconds of every switch-on and two minutes of waiting make 123 seconds.
    EXPECT_THAT(millisecondsOf([] {
                    EXPECT_TRUE(
                        failsWith(setLaserState(1), -2, "Timeout occurred during laser initialization"));
                }),
                AllOf(Ge(123'000), Lt(123'100)));
    // "LAZ 1" was sent before the timeout, so the laser may be on.
    EXPECT_TRUE(ledIsLit());

    sim::clearFaults();
    // The laser has to be off again, or the next call would skip the initialisation and never
    // reach the broken query.
    ASSERT_TRUE(succeeds(setLaserState(0)));
    breakLink(4); // the first "OPC?"
    EXPECT_TRUE(succeeds(setLaserState(1)));
}

} // namespace
