// The gains along a sweep and along a trace, each applied to values of 1.
#include "instrument/control/profile/ProfileRecord.hpp"
#include "instrument/measurement/scan/CalibrationGain.hpp"
#include "instrument/measurement/scan/Rolloff.hpp"
#include "tests/instrument/measurement/Scanning.hpp"

namespace {

using namespace test;
using testing::Each;
using testing::FloatNear;
using testing::Pointwise;
using Floats = std::vector<float>;

// The gains are read off directly, because both traces start as ones and every factor applied to
// them is left in place.
TEST(CalibrationGain, InterpolatesTheCurvesAndStaysOnThem)
{
    prepareToScan();
    wyx::calRecord().pointCount = 16;
    // The four curve values lie 4 points apart on the 16 points, and gain index 1 halves them, so
    // P has 1, 5, 3 and 4 at points 0, 4, 8 and 12. Starting at point 3, the first gain is 1 + 3/4
    // x 4 = 4. Past point 12 the last slope goes on and reaches 5 at point 16.
    wyx::setCalCurves(Floats{2, 10, 6, 8}, Floats{4, 4, 4, 4});
    setGainVectIndex(1);

    Floats p(14, 1);
    Floats s(14, 1);
    wyx::applyCalCurves(p, s, 3);
    EXPECT_THAT(
        p, Pointwise(FloatNear(1e-6), Floats{4, 5, 4.5, 4, 3.5, 3, 3.25, 3.5, 3.75, 4, 4.25, 4.5, 4.75, 5}));
    EXPECT_THAT(s, Each(2));

    p.assign(3, 1);
    s.assign(3, 1);
    // With a stride of 6 the three values fall on points 0, 6 and 12.
    wyx::applyCalCurves(p, s, 0, 6);
    EXPECT_THAT(p, Pointwise(FloatNear(1e-6), Floats{1, 4, 4}));

    // This position counts curve values, not points, and is cut to a whole number: 1.9 takes the
    // second value, 10 / 2. Beyond either end the nearer value holds, and NAN takes the first.
    for (const auto& [position, gain] : {std::pair{1.9, 5}, {-3, 1}, {NAN, 1}, {1e30, 4}}) {
        p.assign(3, 1);
        wyx::applyCalPoint(p, s, position);
        EXPECT_THAT(p, Each(gain)) << position;
    }

    // The offset stays at 0 below the start at 1545 nm. Above it, it counts the periods of a 400
    // ns delay, about 250,000 over 5 nm.
    EXPECT_EQ(wyx::calibrationOffset(400, 1544), 0U);
    EXPECT_NEAR(wyx::calibrationOffset(400, 1550), 400 * lightSpeed * (1.0 / 1545 - 1.0 / 1550), 5);
}

class Rolloff : public testing::Test {
protected:
    static constexpr std::size_t halfCount = 1 << 21;

    Rolloff()
    {
        CfgSetTriggerDelay(400);
        CfgSetSweepRate(100);
    }

    /// The gain of one point, taken as the last of a stretch that is longer than a block.
    static float gainAt(void (*apply)(const wyx::Traces&, std::size_t, std::int64_t), std::int64_t point)
    {
        constexpr std::size_t count = 1500;
        Floats s(2 * count, 1);
        Floats p(2 * count, 1);
        // The stretch begins at point - 1499, which is negative for point 0.
        apply({wyx::Trace::halvesOf(s), wyx::Trace::halvesOf(p)}, halfCount, point + 1 - std::int64_t{count});
        EXPECT_EQ(s, p);
        EXPECT_EQ(s[count - 1], s.back());
        return s.back();
    }
};

TEST_F(Rolloff, TheStandardPolynomialTakesTheBeatInMegahertz)
{
    const double beatMhz = 100 * lightSpeed / (1550.0 * 1550) * 200e-6; // 100 nm/s at the trace's end, 200 ns
    // The seventh coefficient belongs to the sixth power. At 2.496 MHz the gain is 1 + 0.25 +
    // 2.42, about 3.67.
    wyx::profile().standardRolloff = {1, 0.1F, 0, 0, 0, 0, 0.01F};
    EXPECT_NEAR(gainAt(wyx::applyStdRolloff, halfCount), 1 + 0.1 * beatMhz + 0.01 * std::pow(beatMhz, 6),
                1e-5);

    SetSensingFlag(1);
    EXPECT_EQ(gainAt(wyx::applyStdRolloff, halfCount), 1);
}

TEST_F(Rolloff, WithoutAPolynomialOnlyTheDecimationFilterIsUndone)
{
    EXPECT_EQ(gainAt(wyx::applyStdRolloff, halfCount), 1);
    CfgSetDeciFactor(2);
    EXPECT_NEAR(gainAt(wyx::applyStdRolloff, 0), 1 / 0.995083, 1e-6);
    EXPECT_NEAR(gainAt(wyx::applyStdRolloff, halfCount / 5), 1 / 0.991864, 1e-6); // 0.1 cycles per sample
}

TEST_F(Rolloff, TheLongRangePolynomialHasSevenTermsAndIgnoresTheSensingFlag)
{
    // Were the eighth coefficient used, 52 to the seventh power would swamp the expected 28.
    wyx::profile().longRangeRolloff = {2, 0.5F, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1};
    SetSensingFlag(1);
    // The trace ends at half the grid's 104 MHz.
    EXPECT_NEAR(gainAt(wyx::applyLongRolloff, halfCount), 2 + 0.5 * 52, 1e-4);
}

} // namespace
