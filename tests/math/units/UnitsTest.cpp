/*
 * Checks the conversions between wavelength spans, frequency spans and sample counts, and some
 * small functions for time, a range check and the version. spanOf turns a number of samples into a
 * span, so the expected lengths can be read off the tests. The timing test runs on virtual time,
 * which kvsleep moves on.
 */
#include <kvmath/timing.h>
#include <kvmath/units.hpp>
#include <kvmath/version.h>

#include "tests/support/Failures.hpp"
#include "tests/support/VirtualTime.hpp"

#include <cmath>
#include <vector>

namespace {

using namespace kvmath;
using testing::ElementsAre;

// The float nearest to the speed of light in m/s, which is also its value in nm times GHz.
constexpr double lightSpeed = 299792448;

// The span from 1550 nm in which a clock of 100 ns ticks this often, once every 0.01 GHz.
double spanOf(double samples)
{
    return lightSpeed / (lightSpeed / 1550 - samples * 0.01) - 1550;
}

std::vector<uint32_t> lengthsFor(double rangeNm, uint32_t total)
{
    std::vector<uint32_t> lengths(maxRangeLengths);
    uint32_t count = 0;
    calcWLRangeLengthList(100, 1550, rangeNm, lengths.data(), &count, total);
    lengths.resize(count);
    return lengths;
}

TEST(Units, ConvertsSpansWithTheSinglePrecisionSpeedOfLight)
{
    double ghz = 0, nm = 0;
    // The conversion is the first-order one, c * span / centre^2. The exact difference between
    // 1000 and 1001 nm would be 299.49 GHz.
    convertRange_nmToGhz(1, 1000, &ghz);
    convertRange_GhzTonm(299.792448, 1000, &nm);
    EXPECT_DOUBLE_EQ(ghz, 299.792448);
    EXPECT_DOUBLE_EQ(nm, 1);

    float span = 0;
    convertRange_nmToGhz(0.8f, 1550.0f, &span);
    EXPECT_NEAR(span, 99.827, 1e-3);
    convertRange_GhzTonm(99.827f, 1550.0f, &span);
    EXPECT_NEAR(span, 0.8, 1e-5);

    EXPECT_NEAR(getRangeFromLength(1550, 524288, 100), spanOf(524288), 1e-11);
    EXPECT_EQ(getRangeFromLength(1550, 0, 100), 0);
}

TEST(Units, ListsDoublingLengthsUpToTheTotal)
{
    // 600 samples go up to 1024, and doubling stops before 16384. Half a sample beyond 1024 is
    // dropped, a total below the first length still gives that length, and the longest list is cut
    // at the array's size.
    EXPECT_THAT(lengthsFor(spanOf(600), 10000), ElementsAre(1024, 2048, 4096, 8192));
    EXPECT_THAT(lengthsFor(spanOf(1024.5), 2048), ElementsAre(1024, 2048));
    EXPECT_THAT(lengthsFor(spanOf(600), 100), ElementsAre(1024));
    EXPECT_EQ(lengthsFor(spanOf(1.5), UINT32_MAX).size(), maxRangeLengths);
    for (const double rangeNm : {0.0, -1.0, double{NAN}})
        EXPECT_EQ(kv::guarded([&] { lengthsFor(rangeNm, 10000); }), -1) << rangeNm;
}

TEST(Units, RoundsASpanToTheNearestPowerOfTwoOfSamples)
{
    double range = 0, start = 0, end = 0;
    // 90000 lies nearer to 65536 than to 131072, and 100000 further down the other way round.
    // start is the frequency at 1550 nm in steps of 0.01 GHz.
    calcIndexVals(1550, spanOf(90000), &range, &start, &end, 100);
    EXPECT_DOUBLE_EQ(start, 100 * lightSpeed / 1550);
    EXPECT_DOUBLE_EQ(end, start - 65536);
    EXPECT_NEAR(range, spanOf(65536), 1e-11);

    float range32 = 0, start32 = 0, end32 = 0;
    calcIndexVals(1550, static_cast<float>(spanOf(100000)), &range32, &start32, &end32, 100);
    EXPECT_EQ(start32 - end32, 131072);
    EXPECT_NEAR(range32, spanOf(131072), 3e-4); // Floats near 1550 are 1.2e-4 apart.
}

TEST(Timing, CountsMillisecondsAcrossTheWrap)
{
    const test::VirtualTime time;
    int start = 0, end = 0, elapsed = 0;
    // 2^32 - 246 reads as -246 in a signed int, and 150 ms later as -96.
    kv::kvsleep(UINT32_MAX - 245);
    getTime_ms(&start);
    kv::kvsleep(150);
    EXPECT_EQ(getTime_ms(&end), -96);
    EXPECT_EQ(diffTime_ms(start, end, &elapsed), 150);
    kv::kvsleep(196);
    diffTime_ms(end, getTime_ms(&start), &elapsed);
    EXPECT_EQ(elapsed, 195);
}

TEST(Timing, KeepsOneSavedValue)
{
    // The saved value is 0 until something is stored, so no earlier test in the process may call
    // SaveTime.
    EXPECT_EQ(GetSavedTime(), 0);
    SaveTime(12.5);
    EXPECT_EQ(GetSavedTime(), 12.5);
}

TEST(Experiment, WritesTheValueEvenWhenItIsOutOfRange)
{
    uint32_t out = 0;
    EXPECT_TRUE(test::succeeds(LV_experiment(&out, 1000)));
    EXPECT_TRUE(test::failsWith(LV_experiment(&out, 1001), -1, "Values are out of range"));
    EXPECT_EQ(out, 1001U);
}

TEST(MathVersion, WritesThePartsThatAreAskedFor)
{
    uint32_t minor = 0, year = 0;
    // Null skips a part. The expected 9 and 2001 are the library's own version and have to change
    // with it.
    EXPECT_EQ(getKvMathVersion(nullptr, &minor, nullptr, &year, nullptr, nullptr), 0);
    EXPECT_EQ(std::pair(minor, year), std::pair(9U, 2001U));
}

} // namespace
