/*
 * Checks the Tarsel driver, which sends a whole sweep as one "conf" text: start and end as
 * frequencies in GHz, then a signed speed. The texts show the range, the shutter and the alignment
 * states, and how the speed follows the wavelength band.
 */
#include "tests/instrument/control/laser/LaserBench.hpp"

namespace {

using namespace testing;
using test::failsWith;
using test::succeeds;

struct Tarsel : test::LaserBench {
    void SetUp() override { install(sim::LaserType::tarsel); }
};

TEST_F(Tarsel, IsSwitchedOnSetUpSweptAlignedAndSwitchedOff)
{
    ASSERT_TRUE(succeeds(setLaserState(1)));
    ASSERT_TRUE(succeeds(setUpSweep()));
    // The poll waits a full second and asks the laser nothing, so no query shows up below.
    EXPECT_EQ(millisecondsOf([] { EXPECT_EQ(pollLaser(), 1); }), 1000);
    EXPECT_TRUE(succeeds(wyx::sweepLaser()));
    EXPECT_TRUE(succeeds(wyx::resetLaser()));
    // 299792448 / 1550 and / 1560, to the 1/64 that a float holds.
    EXPECT_EQ(sent(), (Texts{"*idn?", "*idn?", "tarsel:shutter 1",
                             "tarsel:conf 193414.484375,192174.640625,-3118.000000", "tarsel:sweep"}));

    for (const std::uint8_t state : {2, 3, 0})
        EXPECT_TRUE(succeeds(setLaserState(state)));
    EXPECT_EQ(sent(),
              (Texts{"tarsel:align 1.000000,0.000000,2000.000000", "tarsel:shutter 1",
                     "tarsel:align 0.000000,0.000000,0.000000", "tarsel:shutter 0", "tarsel:shutter 0"}));

    breakLink();
    EXPECT_TRUE(failsWith(setWavelength_sgl(1540, 1545), -1, EndsWith("parameters for the sweep.")));
}

TEST_F(Tarsel, IsToldEachNewSpeedOfItsBandEvenWhenTheRangeStays)
{
    // A rate between two speeds is raised to the next: 101 gives 24940, twice the value for 100.
    // The 1310 band has a scale of its own, where 25 gives 4375.
    const struct {
        float startNm, rateNmPerS;
        const char* ending;
    } cases[] = {
        {1550, 10, ",-1247.000000"},   {1550, 100, ",-12470.000000"},
        {1550, 101, ",-24940.000000"}, {1450, 50, ",-6235.000000"}, // between the bands, the last one holds
        {1310, 60, ",-13125.000000"},  {1310, 25, ",-4375.000000"},
    };
    for (const auto& sweep : cases) {
        // The sweep starts at four times the delay, so 1550 / 4 = 387.5 ns gives 1550 nm.
        wyx::profile().actualTriggerDelayNs = sweep.startNm / 4;
        wyx::profile().sweepRateNmPerS = sweep.rateNmPerS;
        ASSERT_TRUE(succeeds(setUpSweep()));
        EXPECT_THAT(sent(), ElementsAre(EndsWith(sweep.ending)));
    }
}

} // namespace
