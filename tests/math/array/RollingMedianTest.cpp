/*
 * Checks the rolling median of kvmath, run in place, against a plain sort of each window. Fixed
 * examples then pin down what the comparison doesn't spell out: even windows, a window of 0, empty
 * data and NaN.
 */
#include <kvmath/array.hpp>

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace {

// The same buffer is source and destination, so the filter has to remember samples it has already
// overwritten. The elapsed time is not compared.
std::vector<float> medianInPlace(std::vector<float> data, uint32_t window)
{
    uint32_t elapsedMs = 0;
    kvmath::rolling_median(data.data(), data.data(), data.size(), window, &elapsedMs);
    return data;
}

// The window ends at the current sample and is shorter at the start. For an even size, the index
// size / 2 picks the upper of the two middle values.
std::vector<float> medianBySorting(const std::vector<float>& data, uint32_t window)
{
    std::vector<float> medians;
    for (std::size_t end = 1; end <= data.size(); ++end) {
        std::vector<float> recent(data.data() + end - std::min<std::size_t>(end, window), data.data() + end);
        std::sort(recent.begin(), recent.end());
        medians.push_back(recent[recent.size() / 2]);
    }
    return medians;
}

TEST(RollingMedian, AgreesWithSortingOnNoiseTiesAndRamps)
{
    std::mt19937 random(1);
    // Noise, ties among -1, 0 and 1, a constant, and a ramp that falls to -70 and rises again.
    const std::function<float(int)> signals[] = {
        [&](int) { return std::normal_distribution<float>()(random); },
        [&](int) { return random() % 3 - 1.0f; }, [](int) { return 0.0f; },
        [](int i) { return std::abs(i - 150.0f) - 70; }};
    for (const auto& signal : signals) {
        std::vector<float> data;
        for (int i = 0; i < 300; ++i)
            data.push_back(signal(i));
        for (const uint32_t window : {1U, 2U, 3U, 4U, 11U, 64U, 101U, UINT32_MAX})
            EXPECT_EQ(medianInPlace(data, window), medianBySorting(data, window))
                << "signal " << &signal - signals << ", window " << window;
    }
}

TEST(RollingMedian, TakesTheUpperMiddleValueAndAnyWindow)
{
    EXPECT_THAT(medianInPlace({5, 1, 4, 2, 3}, 3), testing::ElementsAre(5, 5, 4, 2, 3));
    EXPECT_THAT(medianInPlace({5, 1, 4}, 0), testing::ElementsAre(5, 1, 4));
    EXPECT_THAT(medianInPlace({}, 3), testing::IsEmpty());
}

TEST(RollingMedian, RanksNaNLastAndRecoversFromIt)
{
    // Sorting can't serve as the reference here, since NaN breaks the ordering std::sort needs.
    // The window NaN, inf, -3 ranks as -3, inf, NaN and gives inf.
    EXPECT_THAT(medianInPlace({1, 2, -NAN, NAN, INFINITY, -3, 4, 5}, 3),
                testing::ElementsAre(1, 2, 2, testing::IsNan(), testing::IsNan(), INFINITY, 4, 4));
}

} // namespace
