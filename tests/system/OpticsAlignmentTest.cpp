/*
 * Runs the alignment check and the search against the simulated instrument. The check must turn
 * from pass to fail once the optimum moves, and pass again after a finished search. A second test
 * makes the scan time out and reads the journal of register writes.
 */
#include "tests/support/User.hpp"
#include "tests/system/Host.hpp"

#include <wyx/optics_alignment.h>

namespace {

using namespace test;

bool passesTheCheck()
{
    uint8_t aligned = 9;
    EXPECT_TRUE(succeeds(CheckAlignment(&aligned)));
    return aligned == 1;
}

/// S gets 4.3 times the light of P, which puts their beats 6.4 dB apart.
void knockOutOfAlignment()
{
    sim::setup().alignment.optimumSteps = {{1, 4100}, {2, 3050}};
}

TEST(OpticsAlignment, TheCheckSeesADriftAndAgreesAgainAfterTheSearch)
{
    startCalibrated({.fibre = {.lengthM = 6}});
    ZYRSDK_SetGainIndex(1);
    EXPECT_TRUE(passesTheCheck());
    knockOutOfAlignment();
    EXPECT_FALSE(passesTheCheck());

    User user;
    uint8_t aligned = 9;
    uint8_t cancelled = 9;
    // This wish stays in force for both searches. With a first argument of 1 the search gives up
    // unaligned, with 0 it runs to its end.
    user.wantsToCancel = [] { return true; };
    ASSERT_TRUE(succeeds(ZYRSDK_Align(1, &aligned, &cancelled)));
    EXPECT_EQ(std::pair(+aligned, +cancelled), std::pair(0, 1));
    ASSERT_TRUE(succeeds(ZYRSDK_Align(0, &aligned, &cancelled)));
    EXPECT_EQ(std::pair(+aligned, +cancelled), std::pair(1, 0));
    EXPECT_TRUE(passesTheCheck());

    uint8_t gain = 0;
    ZYRSDK_GetGainIndex(&gain);
    EXPECT_EQ(gain, 1);
}

TEST(OpticsAlignment, TheCheckScansAtTheHighestGainAndRestoresItAfterAFailure)
{
    startCalibrated();
    ZYRSDK_SetGainIndex(1);
    sim::clearJournal();
    sim::forceRegister(0x4160, 1);
    uint8_t aligned = 9;
    EXPECT_TRUE(
        failsWith(CheckAlignment(&aligned), -2, testing::StartsWith("Timed out waiting to acquire data.")));
    EXPECT_EQ(aligned, 0);

    std::vector<int> highBytes; // of the DAC of S
    for (const sim::RegisterWrite& write : sim::journal().registerWrites) {
        if (write.address == 0x4141)
            highBytes.push_back(write.value);
    }
    // The high bytes are 12 and then 5: the scan's value first, then the earlier one put back
    // despite the time-out.
    EXPECT_THAT(highBytes, testing::ElementsAre(3100 >> 8, 1500 >> 8));
}

} // namespace
