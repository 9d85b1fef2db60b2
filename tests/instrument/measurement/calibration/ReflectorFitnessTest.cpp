// What gains will cost a later return loss, against closed forms.
//
// A ripple of amplitude a that goes through j cycles along M gains puts a² / 2 of the power j points of delay
// away. The scan's linear interpolation between the gains keeps sinc⁴(j / M) of that there, and (2 + cos(2 pi
// j / M)) / 3 of it in all.
#include "instrument/measurement/calibration/ReflectorFitness.hpp"

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using wyx::ChannelSpectra;

constexpr std::size_t points = 512;
constexpr std::uint32_t reach = 80;

std::vector<float> gainsOf(double (*shape)(double))
{
    std::vector<float> gains(points);
    for (std::size_t k = 0; k < points; ++k)
        gains[k] = static_cast<float>(shape(static_cast<double>(k) / points));
    return gains;
}

/// 128 cycles, where the interpolation keeps 2/3 of the power and sinc(1/4)⁴ of it in place.
double rippled(double x)
{
    return 1 + 0.3 * std::cos(2 * std::numbers::pi * 128 * x);
}

double db(double ratio)
{
    return 10 * std::log10(ratio);
}

TEST(ReflectorFitness, ChargesWhatARippleSpreadsBeyondTheReturnLoss)
{
    // The instrument's own response, which falls by 14 dB across the range, costs nothing.
    EXPECT_NEAR(wyx::lostBeyondDb(gainsOf([](double x) { return std::pow(10.0, 0.7 * x); }), reach), 0,
                0.002);

    const double total = 1 + 0.045 * 2 / 3;
    EXPECT_NEAR(wyx::lostBeyondDb(gainsOf(rippled), reach), db(total), 0.002);
    const double sinc = std::sin(std::numbers::pi / 4) / (std::numbers::pi / 4);
    EXPECT_NEAR(wyx::lostBeyondDb(gainsOf(rippled), 200), db(total / (1 + 0.045 * std::pow(sinc, 4))), 0.002);

    std::vector<float> broken = gainsOf([](double) { return 1.0; });
    broken[100] = NAN;
    EXPECT_EQ(wyx::lostBeyondDb(broken, reach), INFINITY);

    // A 5 cm stretch of fibre of group index 1.5 reaches 0.2502 ns to either side.
    EXPECT_EQ(wyx::returnLossReach(0.001), 250U);
}

/// A reflector whose light has this share of P, on channels whose responses differ by a factor of 2.
ChannelSpectra reflectorAt(double pShare)
{
    return {std::vector<float>(points, static_cast<float>(std::sqrt(pShare))),
            std::vector<float>(points, static_cast<float>(0.5 * std::sqrt(1 - pShare)))};
}

TEST(ReflectorFitness, ReadsEachPolarisationAgainstTheMeanOfBoth)
{
    wyx::PolarisationSearch search(reflectorAt(0.5));
    for (const double pShare : {0.2, 0.8, 0.35})
        search.add(reflectorAt(pShare));
    ChannelSpectra gains = search.fitGains();
    wyx::settleEnds(gains);

    const wyx::LaterErrors right = wyx::laterErrorsOf(gains, search, reach);
    EXPECT_NEAR(right.pDb, 0, 1e-4);
    EXPECT_NEAR(right.sDb, 0, 1e-4);
    EXPECT_NEAR(right.fibreRipple, 0, 1e-6);

    // P gains 10 % high read P 1.21 and S 1 against a mean of 1.105.
    for (float& gain : gains.p)
        gain *= 1.1F;
    const wyx::LaterErrors errors = wyx::laterErrorsOf(gains, search, reach);
    EXPECT_NEAR(errors.pDb, db(1.21 / 1.105), 1e-4);
    EXPECT_NEAR(errors.sDb, db(1 / 1.105), 1e-4);

    // Every polarisation reads between P and S, and step 3 may move all of them.
    EXPECT_NEAR((wyx::LaterErrors{0.05, -0.03}.worstDb()), 0.05, 1e-12);
    EXPECT_NEAR((wyx::LaterErrors{0.05, -0.03}.worstDb(-0.08)), 0.11, 1e-12);
    gains.s[7] = NAN;
    EXPECT_EQ(wyx::laterErrorsOf(gains, search, reach).worstDb(), INFINITY);
}

} // namespace
