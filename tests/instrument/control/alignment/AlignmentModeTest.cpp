/*
 * Checks that alignment mode sets up the front end, measures the dark offsets and leaves the laser
 * on, and that the cleanup restores what was there before. Expected values come from the
 * simulator's setup and registers. Init and cleanup belong together, and a motor failure must end
 * the init before the laser is addressed.
 */
#include "tests/instrument/Bench.hpp"

#include <wyx/alignment.h>

namespace {

using namespace test;

TEST(AlignmentMode, MeasuresTheDarkAndRestoresTheFrontEnd)
{
    prepareInstrument();
    for (const bool longRange : {false, true}) {
        // Long range is switched on but never off, so the normal case has to come first.
        if (longRange)
            wyx::setLongRangeRegisters();
        setGainVectIndex(3);

        std::array<float, 6> offsets{};
        EXPECT_GE(durationMs([&] { require(Reflectometer_InitAlignment(0, 1550, 1550.1F, offsets.data())); }),
                  4000);
        EXPECT_THAT(offsets,
                    testing::Pointwise(testing::DoubleNear(0.2), sim::setup().converter.offsetCounts));
        EXPECT_TRUE(sim::laserIsOn());
        EXPECT_EQ(getGainVectIndex(), 0);
        // 0.1 nm is about 4991 trigger periods, which round to 4096 points.
        EXPECT_EQ(sim::peekRegister(0x413C, 4), 4096U + 2 * 24956); // 0.5 nm at each end
        EXPECT_EQ(sim::peekRegister(0x4130, 2), 0x08A0U);

        ASSERT_TRUE(succeeds(Reflectometer_CleanupAlignment()));
        EXPECT_EQ(getGainVectIndex(), 3);
        EXPECT_EQ(sim::peekRegister(0x4130, 2), longRange ? 0x22A8U : 0x2A28U);
    }
}

TEST(AlignmentMode, CentresTwoMotorsFirstAndStopsWhenOneDoesNotReturn)
{
    prepareInstrument({.motorTravelSteps = 1000});
    for (const int motor : {1, 2, 3})
        sim::setMotorPosition(motor, 100);
    float offsets[6];
    ASSERT_TRUE(succeeds(Reflectometer_InitAlignment(1, 1550, 1551, offsets)));
    EXPECT_THAT((std::array{sim::motorPosition(1), sim::motorPosition(2), sim::motorPosition(3)}),
                testing::ElementsAre(500, 500, 100));

    // Drops the laser texts of the first call, which would hide that the second sends none.
    sim::clearJournal();
    sim::failCommand(0x01, 4, 5);
    EXPECT_EQ(Reflectometer_InitAlignment(1, 1550, 1551, offsets), -1);
    EXPECT_THAT(sim::journal().laserTexts, testing::IsEmpty());
}

} // namespace
