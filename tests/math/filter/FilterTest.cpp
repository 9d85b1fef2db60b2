/*
 * Checks the kvmath filters and window functions. Expected results come from direct sums, from
 * spectra turned into signals by directDft, or from closed formulas, so no expectation relies on
 * the filter under test. Most filters work in place, and each run therefore starts from a fresh
 * copy. Refused arguments are checked by status and often by message.
 */
#include <kvmath/filter.hpp>

#include "tests/math/Signals.hpp"
#include "tests/support/Failures.hpp"

namespace {

using namespace kvmath;
using namespace test;
using testing::ElementsAre;
using testing::HasSubstr;

auto isNear(const std::vector<double>& expected)
{
    return testing::Pointwise(testing::DoubleNear(1e-6), expected);
}

TEST(MovingAverage, IsTheMeanOfAWindowWithZerosOutside)
{
    constexpr int count = 50;
    const std::vector<double> input = Split<double>(noise(count)).re;
    for (const int length : {2, 3, 4, 7, 49, 50, 99, 100, 250}) {
        std::vector<double> expected(count);
        for (int i = 0; i < count; ++i) {
            // For an even length the window reaches one sample further ahead than back: length 4
            // covers i - 1 to i + 2. The divisor stays the full length, so places outside the data
            // count as zeros.
            for (int j = std::max(0, i + length / 2 - length + 1); j <= i + length / 2 && j < count; ++j)
                expected[i] += input[j] / length;
        }
        std::vector<double> data = input;
        // The half keeps the inverse of the cutoff away from whole numbers, where rounding could
        // tip it to a neighbouring length.
        filterDataZYR(data.data(), count, 1 / (length + 0.5));
        EXPECT_THAT(data, isNear(expected)) << length;
    }

    // As a double, 0.1 is a little more than a tenth.
    std::vector<double> ones(2, 1);
    filterDataZYR(ones.data(), 2, 0.1);
    // The exact inverse lies just below 10, so the window has 9 places, although a division in
    // double would round to 10.
    EXPECT_THAT(ones, isNear({2.0 / 9, 2.0 / 9}));
}

TEST(MovingAverage, AVeryLongWindowStaysCentred)
{
    constexpr uint32_t length = 1 << 18;
    std::vector<float> data(300000);
    // The peak equals the window length, so each window that holds it has a mean of exactly 1.
    // These are the outputs from 150000 - 131072 = 18928 on, one for each place in the window.
    data[150000] = length;
    filterDataZYR(data.data(), 300000, 1.0F / length);
    EXPECT_EQ(std::ranges::find(data, 1) - data.begin(), 150000 - length / 2);
    EXPECT_EQ(std::ranges::count(data, 1), length);
}

TEST(MovingAverage, AStrongOrBrokenSampleStaysInItsWindow)
{
    std::vector<float> data{1e20F, 1, 1, NAN, 1, 1, 1};
    filterDataZYR(data.data(), 7, 0.5F);
    // With a length of 2, each output is the mean of a sample and the next. The NaN reaches
    // indexes 2 and 3 only, the huge value only index 0, and the last sample is averaged with a
    // zero.
    EXPECT_THAT(data, ElementsAre(5e19F, 1, testing::IsNan(), testing::IsNan(), 1, 1, 0.5F));
}

TEST(MovingAverage, RefusesACutoffOutOfRange)
{
    float value = 1;
    const auto filter = [&](float cutoff) { return kv::guarded([&] { filterDataZYR(&value, 1, cutoff); }); };
    EXPECT_TRUE(failsWith(filter(0.6F), -1, "low cutoff is out of range: 0.600000\n"));
    for (const float cutoff : {0.0F, -0.25F, NAN})
        EXPECT_TRUE(failsWith(filter(cutoff), -1, HasSubstr("out of range")));
    // The window of 1e30 samples exceeds any integer type in common use, yet it is accepted, and
    // the lone sample is simply scaled by the cutoff.
    EXPECT_TRUE(succeeds(filter(1e-30F)));
    EXPECT_FLOAT_EQ(value, 1e-30F);
}

TEST(BandFilter, WindowsTheBinsAroundTheStrongest)
{
    const auto filtered = [](std::size_t peak, uint32_t width, int status) {
        Values spectrum(16, {1, 1});
        spectrum[peak] = 8;
        const Values signal = directDft(spectrum, -1);
        Split<float> data(signal);
        EXPECT_EQ(kv::guarded([&] { return filterComplexArray(data.re.data(), data.im.data(), 16, width); }),
                  status);
        // A refused call must leave the signal as it was, and a successful one must change it.
        EXPECT_EQ(data.distanceTo(signal) < 1e-7, status != 0);
        return data;
    };
    const auto signalOf = [](Values spectrum) {
        spectrum.resize(16);
        return directDft(spectrum, -1);
    };
    // The four bins start two below the peak, at 3, and weigh 0, 0.5, 1 and 0.5. A peak in bin 0
    // has nothing below it, so the next line expects the falling half of a window instead.
    EXPECT_LT(filtered(5, 4, 0).distanceTo(signalOf({0, 0, 0, 0, {0.5, 0.5}, 8, {0.5, 0.5}})), 1e-6);
    EXPECT_LT(filtered(0, 3, 0).distanceTo(signalOf({8, {0.75, 0.75}, {0.25, 0.25}})), 1e-6);
    // The window around bin 1 would begin at -1, and the one around bin 15 would reach bin 16, so
    // both are refused.
    filtered(1, 4, -1);
    filtered(15, 4, -1);
}

TEST(GaussianLowPass, GivesAToneTheMeanGainOfItsTwoBins)
{
    // Bin 4 has its own gain, and its mirror, bin 60, that of bin 3.
    const auto tone = [](double amplitude) {
        return sampled(64, [=](double i) { return 2 + amplitude * phasor(4 * i / 64).real(); });
    };
    // A real tone splits evenly between bins 4 and 60. With the cutoff at bin 4 the gain of bin k
    // is exp(-(k / 4)^2), so the tone keeps (0.368 + 0.570) / 2 = 0.469 of its height, while the
    // constant 2 passes whole.
    const Values expected = tone((std::exp(-1.0) + std::exp(-9.0 / 16)) / 2);
    Split<double> wide(tone(1));
    filterData(wide.re.data(), 64, 4.0 / 64);
    EXPECT_LT(wide.distanceTo(expected), 1e-14);
    Split<float> narrow(tone(1));
    filterData_32(narrow.re.data(), 64, 4.0F / 64);
    EXPECT_LT(narrow.distanceTo(expected), 1e-6);
    EXPECT_TRUE(
        failsWith(kv::guarded([&] { filterData(wide.re.data(), 64, 0); }), -1, "low cutoff is 0.0\n"));
}

TEST(MirroredLowPass, KeepsTheSlowToneOfTwo)
{
    // With the half-sample offset, a tone of whole half turns is its own mirrored conjugate.
    constexpr uint32_t n = 20;
    const auto tone = [](double bin, double i) { return phasor(-bin * (i + 0.5) / (2 * n)); };
    const Values both = sampled(n, [&](double i) { return tone(3, i) + tone(4, i); });
    const Values slow = sampled(n, [&](double i) { return tone(3, i); });

    // The index is the first bin removed: 4 keeps tone 3 and drops tone 4, 0 drops everything, and
    // n or more keeps everything.
    for (const auto& [index, expected] : {std::pair{4U, slow}, {0U, Values(n)}, {n, both}, {~0U, both}}) {
        Split<double> plain(both);
        ASSERT_TRUE(succeeds(filterComplexSquareMem(plain.re.data(), plain.im.data(), n, index)));
        EXPECT_LT(plain.distanceTo(expected), 1e-14);

        Split<float> narrow(both);
        filterComplexSquare(narrow.re.data(), narrow.im.data(), n, index);
        EXPECT_LT(narrow.distanceTo(expected), 1e-6);

        Split<double> roomy(both);
        // This overload is given arrays of 2 * n values while the count passed stays n, unlike the
        // two calls above, whose arrays hold n.
        roomy.re.resize(2 * n);
        roomy.im.resize(2 * n);
        filterComplexSquare(roomy.re.data(), roomy.im.data(), n, index);
        EXPECT_LT(roomy.distanceTo(expected), 1e-14);
    }
    EXPECT_TRUE(failsWith(filterComplexSquareMem(nullptr, nullptr, 0, 1), -1, "FFT failed\n"));
    float none = 0;
    EXPECT_TRUE(failsWith(kv::guarded([&] { filterComplexSquare(&none, &none, 0, 1); }), -1,
                          "Failed to create MKL descriptor"));
}

TEST(Windows, HaveTheirShapes)
{
    // The data start as ones, so what comes back is the window itself.
    const auto shape = [](uint32_t count, auto window) {
        std::vector<double> data(count, 1);
        window(data.data(), count);
        return data;
    };
    // With 0 as the last argument the window is sin^2(pi * i / n), which has no closing zero. With
    // 1 it is only the falling half, cos^2(pi * i / (2 * n)).
    EXPECT_THAT(shape(6, [](double* data, uint32_t n) { HanningWindow(data, n, 0); }),
                isNear({0, 0.25, 0.75, 1, 0.75, 0.25}));
    EXPECT_THAT(shape(3, [](double* data, uint32_t n) { HanningWindow(data, n, 1); }),
                isNear({1, 0.75, 0.25}));
    // A quarter of a turn in single precision is this much too long, which keeps the first value above 0.
    EXPECT_NEAR(std::sqrt(shape(2, [](double* data, uint32_t n) { HanningWindow(data, n, 0); })[0]),
                4.371139e-8, 1e-14);

    const auto edges = [](double* data, uint32_t n) { HanningWindowEdges(data, n); };
    EXPECT_THAT(shape(14, edges), isNear({0, 0.5, 1, 1, 1, 1, 1, 1, 1, 1, 0.5, 0, 1, 1}));
    EXPECT_THAT(shape(4, edges), isNear({1, 1, 1, 1}));

    // The window is 1 from index 2 to 3. Outside, the exponent grows in proportion to the
    // distance: 1 / 4 at one step and 2 / 4 at two.
    EXPECT_THAT(shape(5, [](double* data, uint32_t n) { GaussianWindow(data, n, 2, 3, 2); }),
                isNear({std::exp(-0.5), std::exp(-0.25), 1, 1, std::exp(-0.25)}));

    // The start is kept and the end isn't, so 1 to 3 covers two values. Bounds past the data are
    // cut off, and a start beyond them clears everything.
    EXPECT_THAT(shape(4, [](double* data, uint32_t n) { RectWindow(data, n, 1, 3); }), isNear({0, 1, 1, 0}));
    EXPECT_THAT(shape(2, [](double* data, uint32_t n) { RectWindow(data, n, 1, 9); }), isNear({0, 1}));
    EXPECT_THAT(shape(2, [](double* data, uint32_t n) { RectWindow(data, n, 9, 9); }), isNear({0, 0}));
}

} // namespace
