/*
 * Checks the array routines of kvmath on small arrays, comparing status codes and whole results.
 * Many routines overwrite their input, so several tests go on from what the previous call left,
 * and the order of those calls matters. Averaging decimation is held against an independent
 * reference, staircaseMean, over a range of output sizes.
 */
#include <kvmath/array.hpp>

#include "tests/support/Failures.hpp"
#include "tests/support/Process.hpp"

#include <cmath>
#include <span>
#include <vector>

#include <sys/resource.h>

namespace {

using namespace kvmath;
using test::failsWith;
using testing::DoubleNear;
using testing::ElementsAre;
using testing::Pointwise;

TEST(Statistics, MeansAreSummedInAWiderType)
{
    // Floats near 1e8 are 8 apart, so a float sum would lose both ones and give 0. The exact sum,
    // 2, over 4 values is 0.5.
    const float floats[] = {1e8f, 1, 1, -1e8f};
    float mean = 0;
    avgArray(floats, 4, &mean);
    EXPECT_EQ(mean, 0.5f);

    // The sum -96002 doesn't fit a short, and its third, -32000.67, is cut toward zero.
    const short shorts[] = {-32000, -32000, -32002};
    short shortMean = 0;
    avgArray(shorts, 3, &shortMean);
    EXPECT_EQ(shortMean, -32000);
    avgArray(shorts, 0, &shortMean);
    EXPECT_EQ(shortMean, 0);
}

TEST(Statistics, DeviationIsThatOfASample)
{
    // The squared deviations 9, 0 and 9 are divided by 3 - 1, which makes the variance 9. A single
    // value leaves 0 / 0, hence the NaN below.
    const double data[] = {1, 4, 7};
    double mean = 0, variance = 0, deviation = 0;
    EXPECT_EQ(standDev(data, 3, &mean, &variance, &deviation), 0);
    EXPECT_EQ(std::tuple(mean, variance, deviation), std::tuple(4, 9, 3));

    standDev(data, 1, &mean, &variance, &deviation);
    EXPECT_TRUE(std::isnan(deviation));

    const test::LogCapture log;
    EXPECT_TRUE(failsWith(kv::guarded([&] { return standDev(nullptr, 3, &mean, &variance, &deviation); }), -1,
                          "Internal Error."));
    EXPECT_THAT(log.texts(), ElementsAre("Variable dataArray not allowed to be NULL.", "Internal Error."));
}

TEST(Rearrange, RotatesByHalfTheCountAtMost)
{
    float data[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(rotateArray(data, 5, 2, 1), 0);
    EXPECT_THAT(data, ElementsAre(4, 5, 1, 2, 3));
    // Half of 5 is 2, so a rotation by 3 is refused and the array stays as it was. The last
    // argument is the direction: 1 moves values toward the end, 0 toward the start.
    EXPECT_EQ(rotateArray(data, 5, 3, 1), -1);
    EXPECT_EQ(rotateArray(data, 5, 1, 0), 0);
    EXPECT_THAT(data, ElementsAre(5, 1, 2, 3, 4));
}

TEST(Rearrange, FillsFlattensCopiesAndReverses)
{
    std::vector<double> data(7);
    EXPECT_EQ(createRamp(data.data(), 1, 4, 1), -1);
    EXPECT_EQ(data[0], 0);
    EXPECT_EQ(createRamp(data.data(), 1, 4, 7), 0);
    replaceEndPoints(data.data(), 7, 7);
    EXPECT_THAT(data, ElementsAre(1, 1.5, 2, 2.5, 3, 3.5, 4));
    replaceEndPoints(data.data(), 7, 2);
    EXPECT_THAT(data, ElementsAre(2, 2, 2, 2.5, 3, 3, 3));
    // Source and destination overlap, as indexes 2 to 4 go to 3 to 5. Copying one by one from the
    // front would spread the 2 over all three.
    appendArray(&data[3], &data[2], 3);
    reverseArray(data.data(), 7);
    EXPECT_THAT(data, ElementsAre(3, 3, 2.5, 2, 2, 2, 2));
}

TEST(Rearrange, DerivativeWrapsAtSixteenBits)
{
    // The first result repeats the second. The last difference, 30000 + 30000 = 60000, wraps to
    // 60000 - 65536 = -5536.
    short data[] = {1, 4, -30000, 30000};
    derivative(data, 4);
    EXPECT_THAT(data, ElementsAre(3, 3, -30004, -5536));
}

// The mean between two positions of a staircase whose step i has the height data[i].
double staircaseMean(const std::vector<double>& data, double left, double right)
{
    double area = 0;
    // Steps outside the range get the weight 0. Between 0.5 and 2.5 the first three steps weigh
    // 0.5, 1 and 0.5, over a width of 2.
    for (std::size_t i = 0; i < data.size(); ++i)
        area += data[i] * std::max(0.0, std::min(right, i + 1.0) - std::max(left, i + 0.0));
    return area / (right - left);
}

TEST(Decimate, AveragesTheInputsUnderEachCellAtEveryRatio)
{
    std::vector<double> input(41);
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = std::sin(1.0 + i * i);

    for (uint32_t outCount = 2; outCount < input.size(); ++outCount) {
        const double ratio = 40.0 / (outCount - 1);
        std::vector<double> expected = input;
        // The first and last outputs are plain copies of the end samples. For outCount 5 the ratio
        // is 10, and cell 1 averages positions 5 to 15. Values past outCount must stay as they
        // were, so expected starts as the input.
        for (uint32_t j = 1; j < outCount - 1; ++j)
            expected[j] = staircaseMean(input, (j - 0.5) * ratio, (j + 0.5) * ratio);
        expected[outCount - 1] = input.back();

        std::vector<double> data = input;
        decimateAvg(data.data(), data.size(), outCount);
        EXPECT_THAT(data, Pointwise(DoubleNear(1e-12), expected)) << outCount;
    }
    // One output or none leaves no spacing to compute, and 41 or more isn't a reduction, so the
    // data stay untouched.
    for (const uint32_t outCount : {0, 1, 41, 42}) {
        std::vector<double> data = input;
        decimateAvg(data.data(), data.size(), outCount);
        EXPECT_EQ(data, input) << outCount;
    }
}

TEST(Decimate, AnInfiniteSampleStaysInItsCell)
{
    // The ratio is 6 / 3 = 2, so cell 1 is the mean of 1 and 3, and cell 2 that of -inf and 5. A
    // running sum would carry the infinity onward.
    float data[] = {0, 1, 3, -INFINITY, 5, 6, 7};
    decimateAvg(data, 7, 4);
    EXPECT_THAT(std::vector(data, data + 4), ElementsAre(0, 2, -INFINITY, 7));
}

TEST(Decimate, MaximumKeepsThePairOfEachBlock)
{
    double x[] = {1, 5, 5, 2, 0, 3, 9};
    double y[] = {10, 11, 12, 13, 14, 15, 16};
    decimateMax(x, y, 7, 8);
    // Blocks hold 7 / 2 = 3 values, and the 9 left over is ignored. The first of two equal maxima
    // wins, so x = 5 brings y = 11.
    decimateMax(x, y, 7, 2);
    EXPECT_THAT(x, ElementsAre(5, 3, 5, 2, 0, 3, 9));
    EXPECT_THAT(y, ElementsAre(11, 15, 12, 13, 14, 15, 16));
}

TEST(Decimate, BoxcarIsOddAndShrinksTowardTheEnds)
{
    float data[] = {15, 0, 0, 0, 30, 0, 0, 0, 45};
    // A window as long as the data changes nothing. The even 4 acts as 5: index 2 gives (15 + 30)
    // / 5 = 9, while index 1 has room for three values only and gives 5.
    boxcarFilter(data, 9, 9);
    boxcarFilter(data, 9, 4);
    EXPECT_THAT(data, ElementsAre(15, 5, 9, 6, 6, 6, 15, 15, 45));
}

// A -inf from the logarithm of an empty sample, or a strong reflection, belongs to the windows that hold it.
TEST(Decimate, BoxcarKeepsAStrongOrBrokenSampleInItsWindows)
{
    for (const float odd : {-INFINITY, NAN, 1e17F}) {
        std::vector<float> data(12, 1);
        data[2] = odd;
        boxcarFilter(data.data(), 12, 3);
        EXPECT_THAT(std::span(data).subspan(4), testing::Each(1)) << odd;
        EXPECT_EQ(data[0], 1);
    }
}

// The filter needs a copy of the data. When there is no memory for one, the data stay as they were and no
// exception reaches the host.
TEST(Decimate, BoxcarWithoutMemoryChangesNothing)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "The sanitizer's own mappings don't bear a limit on the address space.";
#endif
    constexpr std::uint32_t count = 1 << 24;
    std::vector<float> data(count, 1);
    data[count / 2] = 1000;
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    const rlimit unlimited = limit;
    // The copy would take 64 MiB, but only 8 MiB more may be mapped. Just the soft limit is
    // lowered, so the process may raise it again afterwards.
    limit.rlim_cur = test::mappedBytes() + (std::size_t{8} << 20);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
    EXPECT_NO_THROW(boxcarFilter(data.data(), count, 3));
    setrlimit(RLIMIT_AS, &unlimited);
    EXPECT_EQ(data[count / 2 - 1], 1);
    EXPECT_EQ(data[count / 2], 1000);
}

TEST(Decimate, InterpolationStaysInsideItsSource)
{
    const std::vector<double> doubles{0, 10, 30, 70, 150};
    std::vector<double> out(4);
    EXPECT_EQ(InterpolateData(doubles.data(), 5, 4, out.data()), 0);
    // The step is 5 / 4 = 1.25, so the second output lies a quarter of the way from 10 to 30.
    EXPECT_THAT(out, ElementsAre(0, 15, 50, 130));
    InterpolateData(&doubles[3], 2, 4, out.data());
    EXPECT_THAT(out, ElementsAre(70, 110, 150, 150));
    EXPECT_EQ(InterpolateData(nullptr, 0, 4, out.data()), -3);

    const float floats[] = {0, 10, 30, 70};
    float halves[2];
    InterpolateData_32(floats, 4, 2, halves);
    // The value 20 lies at position 1.5, so the step here is (4 - 1) / 2 and not the ratio of the
    // counts as for doubles.
    EXPECT_THAT(halves, ElementsAre(0, 20));
}

TEST(Numbers, RoundsToAPowerOfTwo)
{
    // Mode 0 rounds to the nearest power, with the midpoint 768 going up; mode 1 rounds up, mode 2
    // down, and mode 3 accepts exact powers only. Rounding UINT32_MAX up would need 33 bits, so
    // the largest power that fits is given.
    const struct {
        uint32_t n;
        int mode, status;
        uint32_t rounded;
    } cases[] = {{1000, 0, 0, 1024},
                 {768, 0, 0, 1024},
                 {767, 0, 0, 512},
                 {513, 1, 0, 1024},
                 {1023, 2, 0, 512},
                 {3, 2, 0, 2},
                 {1024, 3, 0, 1024},
                 {0, 1, 0, 0},
                 {1, 1, 0, 1},
                 {1000, 3, -1, 0},
                 {UINT32_MAX, 1, 0, 1U << 31}};
    for (const auto& c : cases) {
        uint32_t rounded = 77;
        EXPECT_EQ(findRadix2Num(c.n, c.mode, &rounded), c.status) << c.n;
        EXPECT_EQ(rounded, c.rounded) << c.n;
    }
    for (uint32_t n = 0; n < 10; ++n)
        EXPECT_EQ(IsPowerOfTwo(n), n <= 2 || n == 4 || n == 8) << n;
}

TEST(Numbers, RoundsToAMultipleWithHalvesGoingDown)
{
    const uint32_t cases[][3] = {{10, 4, 8}, {11, 4, 12}, {12, 4, 12}, {7, 5, 5}, {8, 5, 10}};
    for (const auto& [given, multiple, nearest] : cases) {
        uint32_t value = given;
        EXPECT_EQ(IsMultipleOfValue(&value, multiple), 0);
        EXPECT_EQ(value, nearest);
    }

    uint32_t value = 8;
    EXPECT_EQ(kv::guarded([&] { return IsMultipleOfValue(&value, 0); }), -1);
    // A refused value is overwritten with 0, so the caller can't rely on its old number after a
    // failure.
    value = 3;
    EXPECT_TRUE(failsWith(kv::guarded([&] { return IsMultipleOfValue(&value, 2); }), -1,
                          testing::StartsWith("value 3 is out of valid range")));
    EXPECT_EQ(value, 0U);
}

TEST(Numbers, CloseMeansATenthAtMost)
{
    EXPECT_TRUE(IsClose(0, 0.1));
    EXPECT_FALSE(IsClose(1, 1.1001));
    EXPECT_FALSE(IsClose(NAN, NAN));
}

} // namespace
