/*
 * Checks the kvmath searches for closest values, extremes, NaN, threshold crossings and peaks. The
 * cases concentrate on ties, duplicates, empty input and searches that find nothing, because there
 * the returned index follows a convention the caller must know.
 */
#include <kvmath/array.hpp>

#include <gmock/gmock.h>

#include <cmath>
#include <vector>

namespace {

using namespace kvmath;

TEST(Search, ClosestPrefersTheLastElementAndThenTheFirst)
{
    const float data[] = {1, 3, 7, 9};
    // 8 is equally far from 7 and 9, and the last element wins; 2 is equally far from 1 and 3, and
    // the first wins.
    EXPECT_EQ(findClosest(data, 8.0f, 4), 3U);
    EXPECT_EQ(findClosest(data, 2.0f, 4), 0U);
    EXPECT_EQ(findClosest(data, 5.5f, 4), 2U);
    EXPECT_EQ(findClosest(static_cast<const double*>(nullptr), 1.0, 0), 0U);
}

TEST(Search, ExtremesAreTheFirstOfTheirValue)
{
    const float data[] = {5, 1, 1, 9, 9};
    uint32_t minIndex = 0, maxIndex = 0;
    float min = 0, max = 0;
    EXPECT_EQ(findMinMax_32(data, 5, &minIndex, &min, &maxIndex, &max), 0);
    EXPECT_EQ(std::tuple(minIndex, min, maxIndex, max), std::tuple(1U, 1.0f, 3U, 9.0f));

    findMinMax_32(nullptr, 0, &minIndex, &min, &maxIndex, &max);
    EXPECT_TRUE(std::isnan(min) && std::isnan(max));
}

TEST(Search, FindsTheFirstNearbyValueAndTheFirstNaN)
{
    // 1.002 counts as near 1 and 1.004 doesn't, so index 2 comes before the exact match. Infinity
    // needs care, as inf - inf is NaN and passes no tolerance test.
    const double values[] = {0, 1.004, 1.002, 1, INFINITY};
    EXPECT_EQ(SortArray(values, 1, 5), 2U);
    EXPECT_EQ(SortArray(values, INFINITY, 5), 4U);
    EXPECT_EQ(SortArray(values, 5, 5), UINT32_MAX);

    const float data[] = {1, INFINITY, NAN, NAN};
    uint32_t index = 9;
    EXPECT_EQ(ArrayContainsNaN(data, 4, &index), 1);
    EXPECT_EQ(index, 2U);
    EXPECT_EQ(ArrayContainsNaN(data, 2, &index), 0);
    // Index 0 is also written when nothing is found, so only the return value tells the two apart.
    EXPECT_EQ(index, 0U);
}

TEST(Search, ThresholdWalksEndAtTheCrossingOrAtTheEdge)
{
    const std::vector<double> hill{1, 5, 10, 6, 2, 1};
    const std::vector<double> valley{10, 8, 5, 2, 6, 9};
    const struct {
        std::vector<double> data;
        double fraction;
        uint8_t fromEnd, falling;
        uint32_t index;
    } cases[] = {{hill, 0.5, 0, 0, 1},   {hill, 0.5, 1, 0, 3}, {valley, 0.5, 0, 1, 2},
                 {valley, 0.5, 1, 1, 3}, {hill, 2, 0, 0, 5},   {hill, 2, 1, 0, UINT32_MAX},
                 {hill, 0.5, 1, 1, 5},   {{4}, 2, 0, 0, 0}};
    for (const auto& c : cases) {
        uint32_t index = 77;
        findThreshold(c.data.data(), c.fraction, c.data.size(), &index, c.fromEnd, c.falling);
        EXPECT_EQ(index, c.index) << "case " << &c - cases;
    }
}

TEST(Search, FirstPeakIsTheMiddleOfTheFirstRunAboveTheThreshold)
{
    // The level is half the overall maximum. In the first case it is 5, the run covers indexes 2
    // to 5, and its middle, 3.5, goes up to 4; the later 10 sets the level but isn't the peak.
    const struct {
        std::vector<double> data;
        uint32_t peak, end;
    } cases[] = {{{0, 1, 6, 8, 9, 7, 1, 10, 0}, 4, 5},
                 {{0, 10, 1, 8, 0}, 1, 1},
                 {{0, 6, 8, 9, 10}, 2, 3},
                 {{0, 1, 10}, 2, 2},
                 {{}, 0, 0}};
    for (const auto& c : cases) {
        uint32_t peak = 77, end = 77;
        findFirstPeak(c.data.data(), c.data.size(), &peak, 0.5, &end);
        EXPECT_EQ(std::pair(peak, end), std::pair(c.peak, c.end)) << "case " << &c - cases;
    }
}

TEST(Search, TraceCrossingsAreGivenOnTheAxis)
{
    const std::vector<double> trace{0, 1, 5, 10, 2, 6, 1};
    double early = 0, inner = 0, start = 0, end = 0;
    // Index i lies at 100 + 2 * i, so the crossings at 2 and 5 become 104 and 110. The early point
    // is 104 - 3, and the inner one lies a quarter of the way from start to end.
    OTDRThreshold(trace.data(), 0.5, 100, 2, 3, 0.25, trace.size(), &early, &inner, &start, &end);
    EXPECT_EQ(std::tuple(early, inner, start, end), std::tuple(101, 105.5, 104, 110));

    OTDRThreshold(trace.data(), 2, 0, 1, 0, 0, trace.size(), &early, &inner, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(6.0, 4294967295.0));
}

} // namespace
