// The two estimates of what gains will cost a later return loss, against closed forms.
#include "instrument/measurement/calibration/ReflectorFitness.hpp"

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using wyx::ChannelSpectra;

constexpr std::size_t points = 512;

std::vector<float> gainsOf(double (*shape)(double))
{
    std::vector<float> gains(points);
    for (std::size_t k = 0; k < points; ++k)
        gains[k] = static_cast<float>(shape(static_cast<double>(k) / points));
    return gains;
}

TEST(ReflectorFitness, ChargesARippleButNotASlope)
{
    // A response that falls by 14 dB across the range costs nothing.
    EXPECT_NEAR(wyx::lostToRippleDb(gainsOf([](double x) { return std::pow(10.0, 0.7 * x); })), 0, 0.001);

    // A ripple of 0.3 about 1 puts a share of 0.045 / 1.045 of the power beside the reflection.
    const double lostDb = -10 * std::log10(1 - 0.045 / 1.045);
    EXPECT_NEAR(wyx::lostToRippleDb(
                    gainsOf([](double x) { return 1 + 0.3 * std::cos(2 * std::numbers::pi * 32 * x); })),
                lostDb, 0.01);

    std::vector<float> broken = gainsOf([](double) { return 1.0; });
    broken[100] = NAN;
    EXPECT_EQ(wyx::lostToRippleDb(broken), INFINITY);
}

TEST(ReflectorFitness, ChargesTheSpreadOfPowerBetweenScans)
{
    const ChannelSpectra gains{std::vector<float>(points, 1.0F), std::vector<float>(points, 2.0F)};
    // All P; all S at the same power; then as much again, split evenly.
    const std::vector<ChannelSpectra> scans{
        {std::vector<float>(points, 2.0F), std::vector<float>(points, 0.0F)},
        {std::vector<float>(points, 0.0F), std::vector<float>(points, 1.0F)},
        {std::vector<float>(points, 2.0F), std::vector<float>(points, 1.0F)}};
    EXPECT_NEAR(wyx::polarisationSpreadDb(gains, std::span(scans).first(2)), 0, 1e-6);
    EXPECT_NEAR(wyx::polarisationSpreadDb(gains, scans), 10 * std::log10(2.0), 1e-5);

    ChannelSpectra broken = gains;
    broken.s[7] = NAN;
    EXPECT_EQ(wyx::polarisationSpreadDb(broken, scans), INFINITY);
}

} // namespace
