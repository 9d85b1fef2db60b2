/*
 * Checks what the laser calls do whichever driver is registered: choosing a driver, keeping the
 * LED in step with the laser, sending a host's own messages and remembering the range last set.
 * The tests compare return statuses with the texts that reached the simulated laser. Reading those
 * texts through sent() also empties the journal, so an expectation covers what was sent since the
 * previous reading.
 */
#include "tests/instrument/control/laser/LaserBench.hpp"

#include <array>
#include <cmath>

namespace {

using namespace testing;
using test::failsWith;
using test::succeeds;

using LaserInterface = test::LaserBench;

constexpr const char* unsupported = "The laser type specified is invalid.  The laser is not supported.";

TEST_F(LaserInterface, WithoutADriverOnlyTheStateCanBeSet)
{
    // The instrument is connected but setLaserType is not called, so no driver is registered.
    ASSERT_TRUE(succeeds(initCypress()));
    std::uint16_t ready = 0;
    for (const int status : {setLaserPower(5), setWavelength_sgl(1550, 1560),
                             setWLwithoutDacExtend(1550, 1560), setSweepState(1), cleanupLaserHW(),
                             IsLaserReady(&ready), setUpSweep(), wyx::sweepLaser(), wyx::resetLaser()})
        EXPECT_TRUE(failsWith(status, -2, unsupported));
    EXPECT_FALSE(wyx::getLaserWlCalFlag());

    // Not an error status: 0 is also what pollLaser gives for a laser that is not ready.
    EXPECT_EQ(pollLaser(), 0);
    EXPECT_TRUE(succeeds(setLaserState(1)));
    EXPECT_EQ(getLaserState(), 1);
    EXPECT_TRUE(ledIsLit());
    EXPECT_THAT(sent(), IsEmpty());
}

TEST_F(LaserInterface, ARefusedTypeLeavesThePresentDriverInUse)
{
    install(sim::LaserType::newFocus);
    EXPECT_TRUE(failsWith(setLaserType(7), -2, unsupported));
    EXPECT_EQ(getLaserType(), 1);
    // Type 7 left the stored number alone, whereas type 2 fails with -1 and its number is kept.
    // The power text below shows that a driver is still in use all the same.
    EXPECT_EQ(setLaserType(2), -1);
    EXPECT_EQ(getLaserType(), 2);
    EXPECT_TRUE(succeeds(setLaserPower(2.5)));
    EXPECT_EQ(sent(), Texts{"POW 2.500000"});
}

TEST_F(LaserInterface, TheIdleDriverSucceedsInSilenceAndHasNoAuxiliaryInterferometer)
{
    install(sim::LaserType::newFocus);
    EXPECT_FALSE(wyx::getLaserAuxFlag());
    // With a delay in the profile the flag turns true, so the false seen in the loop below comes
    // from the idle driver and not from a missing delay.
    wyx::profile().auxDelayNs = 100;
    ASSERT_TRUE(succeeds(setLaserType(1)));
    EXPECT_TRUE(wyx::getLaserAuxFlag());

    for (const std::uint8_t type : {0, 6}) {
        ASSERT_TRUE(succeeds(setLaserType(type)));
        std::uint16_t ready = 0;
        EXPECT_THAT((std::array{IsLaserReady(&ready), setLaserState(1), setLaserPower(5), setUpSweep(),
                                pollLaser(), wyx::sweepLaser(), wyx::resetLaser(), cleanupLaserHW()}),
                    Each(0));
        EXPECT_EQ(ready, 1);
        EXPECT_FALSE(wyx::getLaserAuxFlag());
        EXPECT_TRUE(wyx::getLaserWlCalFlag());
    }
    char identification[WYX_LASER_REPLY_BYTES];
    // The two calls that the idle driver does not accept in silence.
    EXPECT_EQ(getLaserIDN(identification), -2);
    EXPECT_EQ(Slv_setSweepRate(10), -2);
    EXPECT_THAT(sent(), IsEmpty());
}

TEST_F(LaserInterface, TheLedIsLitWheneverTheLaserMayShine)
{
    install(sim::LaserType::newFocus);
    // Ten texts come before the power: "ID?" twice, SPD, NUM, MODE, DWL, STACC, STDEC, INT and
    // "LAZ 1". The laser is therefore on although the call fails and the state stays 0.
    breakLink(10); // the power, after the laser has come on
    EXPECT_EQ(setLaserState(1), -1);
    EXPECT_TRUE(sim::laserIsOn());
    EXPECT_TRUE(ledIsLit());
    EXPECT_EQ(getLaserState(), 0);
    switchOn();

    // Neither a broken link nor a refusal proves that the laser went off, so the LED and the state
    // must stay as they were.
    breakLink();
    EXPECT_EQ(setLaserState(0), -1);
    sim::overrideLaserReply("LAZ 0", "#", 1);
    EXPECT_EQ(setLaserState(0), -2);
    EXPECT_TRUE(ledIsLit());
    EXPECT_EQ(getLaserState(), 1);

    EXPECT_TRUE(succeeds(setLaserState(0)));
    EXPECT_FALSE(ledIsLit());
    EXPECT_EQ(getLaserState(), 0);
}

TEST_F(LaserInterface, AHostsOwnMessagesAreFilledInFromTheTableOrSentAsTheyStand)
{
    install(sim::LaserType::newFocus);
    std::array<char, WYX_LASER_REPLY_BYTES> reply{};
    // Rows without a placeholder ignore the value, as row 22 does with 7. Row 33 takes a whole
    // number: 12.9 is cut to 12, and NAN has the fixed result -2147483648. The value in row 48
    // makes a very long number, which must arrive uncut.
    for (const auto& [row, value] :
         {std::pair{1, 0.f}, {22, 7.f}, {25, 2.5f}, {33, 12.9f}, {33, NAN}, {48, -0x1p127f}, {51, 0.f}})
        EXPECT_TRUE(succeeds(sendNFMsg(row, value, reply.data())));
    // The table's rows end at 51; a row outside it is refused before anything is sent.
    EXPECT_EQ(sendNFMsg(-1, 0, reply.data()), -3);
    EXPECT_EQ(sendNFMsg(52, 0, reply.data()), -3);
    // A host's text must never serve as a format string, so its percent signs arrive unchanged.
    EXPECT_TRUE(succeeds(sendNFTextMsg("POW %f%s%n", reply.data())));
    EXPECT_EQ(sent(), (Texts{"ABORT", "OPC?", "POW 2.500000", "SPD 12", "SPD -2147483648",
                             "STACC -170141183460469231731687303715884105728.000", "STDEC?", "POW %f%s%n"}));

    // A reply that is too long is cut to 99 characters and terminated. After a failure the buffer
    // is emptied, so that the previous reply can't be taken for a new one.
    sim::overrideLaserReply("ID?", std::string(300, 'x'));
    EXPECT_TRUE(succeeds(sendNFTextMsg("ID?", reply.data())));
    EXPECT_EQ(reply.data(), std::string(99, 'x'));
    breakLink();
    EXPECT_EQ(sendNFTextMsg("ID?", reply.data()), -1);
    EXPECT_STREQ(reply.data(), "");
}

// The memory of the range that the laser holds.

struct HeldRange : test::LaserBench, WithParamInterface<sim::LaserType> {
    void SetUp() override
    {
        install(GetParam());
        switchOn();
        ASSERT_TRUE(succeeds(setUpSweep()));
    }

    // Tells whether a request led to any text at all; the journal is emptied first so that earlier
    // traffic does not count.
    static bool isSent(float startNm, float endNm)
    {
        sim::clearJournal();
        EXPECT_TRUE(succeeds(setWLwithoutDacExtend(startNm, endNm)));
        return !sent().empty();
    }
};

TEST_P(HeldRange, IsNotSentAgainUntilARequestStraysFromIt)
{
    // A request is compared with the range the laser holds, not with the previous request: 1550.12
    // is 0.06 nm from the request before it but 0.12 nm from the held 1550, so it is sent.
    EXPECT_FALSE(isSent(1550.06f, 1560.06f));
    EXPECT_TRUE(isSent(1550.12f, 1560.12f));
    // A range under 1 nm is widened to 1 nm, and the widened one is remembered: 1550.12 to 1550.2
    // is held as 1550.12 to 1551.12, which the next request matches.
    EXPECT_TRUE(isSent(1550.12f, 1550.2f));
    EXPECT_FALSE(isSent(1550.12f, 1551.12f));
}

TEST_P(HeldRange, IsForgottenWhenItMayNoLongerBeTrue)
{
    for (const float retriedStartNm : {1540.f, 1550.f}) {
        SCOPED_TRACE("a failed setting, and a failed retry");
        ASSERT_TRUE(succeeds(setUpSweep()));
        // The second failure matters most for 1550, the start held before the first one. Had the
        // memory survived, that retry would send nothing and return 0 without meeting the broken
        // link.
        for (const float failedStartNm : {1540.f, retriedStartNm}) {
            breakLink();
            EXPECT_NE(setWavelength_sgl(failedStartNm, 1560), 0);
        }
        EXPECT_TRUE(isSent(retriedStartNm, 1560));
    }

    // Registering a driver forgets the range, even when the type is the one already in use.
    ASSERT_TRUE(succeeds(setLaserType(getLaserType())));
    EXPECT_TRUE(isSent(1550, 1560));

    char reply[WYX_LASER_REPLY_BYTES];
    // A query changes nothing in the laser and keeps the memory; a host's own setting may have
    // moved the range and drops it.
    ASSERT_TRUE(succeeds(sendNFTextMsg("STR?", reply)));
    EXPECT_FALSE(isSent(1550, 1560));
    ASSERT_TRUE(succeeds(sendNFTextMsg("STR 1535", reply)));
    EXPECT_TRUE(isSent(1550, 1560));

    CfgSetSweepMode(1); // another acceleration range, which the Tarsel laser is never told
    EXPECT_EQ(isSent(1550, 1560), GetParam() != sim::LaserType::tarsel);
}

INSTANTIATE_TEST_SUITE_P(EachLaser, HeldRange,
                         Values(sim::LaserType::newFocus, sim::LaserType::vexa, sim::LaserType::tarsel));

} // namespace
