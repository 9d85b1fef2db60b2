/*
 * Checks the loss integrated over a window, and the difference between two such losses, on a trace
 * of scatter with one connector point and two losses in it. The fixture lays this trace anew for
 * each test, and lossAt collects what the library returns for one window. Positions and widths
 * count one way, so they are half the delay. The difference draws on what earlier calls left
 * behind, so their order matters.
 */
#include "tests/instrument/measurement/curves/HandMadeTraces.hpp"
#include "tests/support/Failures.hpp"

#include <wyx/return_loss.h>

namespace {

using namespace test;

// Delays from -20 ns to 111 ns.
constexpr std::uint32_t points = 65536;
constexpr double stepNs = 0.002;
constexpr int zeroDelay = 10000;
constexpr std::size_t connector = zeroDelay + 30000; // at 30 ns, which is half its delay

struct Loss {
    float db = 0;
    uint32_t first = 1, count = 1;
    uint8_t warning = 9;
};

Loss lossAt(uint8_t warn, double position, uint8_t unit, double width, uint8_t slot = 0)
{
    Loss loss;
    calcIntegratedLoss_sgl(warn, slot, static_cast<float>(position), unit, static_cast<float>(width),
                           &loss.db, &loss.first, &loss.count, &loss.warning);
    return loss;
}

/// A connector of -50 dB, behind a loss of 1.5 dB each way and before a further one.
class ReturnLoss : public testing::Test {
protected:
    ReturnLoss()
    {
        setScatter(record, -110);
        setLevel(record, connector, connector + 1, -50);
        // The losses come after setLevel, which would overwrite them. A factor of 10^(-3/20) takes
        // 3 dB off the connector too, so it reads -53 dB.
        multiply(record, zeroDelay + 5000, points, [](double) { return std::pow(10, -3 / 20.0); });
        multiply(record, connector + 1, points, [](double) { return 0.1; });
    }

    wyx::ZyrMeas& record = (bindSmallSlots(2 * points), loadDarkTrace(0, points, stepNs, zeroDelay));
};

TEST_F(ReturnLoss, TakesOutTheLossOnTheWayAlikeInTimeAndLength)
{
    // A width of 0.1 ns is 0.2 ns of delay, or 100 samples, so the window starts 50 before the
    // connector.
    const Loss plain = lossAt(0, 30.0005, WYX_UNIT_NS, 0.1);
    EXPECT_NEAR(plain.db, -53, 0.001);
    EXPECT_EQ(std::tuple(plain.first, plain.warning), std::tuple(connector - 50, 0));

    setLevel(record, 2500, 2501, -40); // a peak in the instrument's own fibre doesn't count
    const Loss inTime = lossAt(1, 30, WYX_UNIT_NS, 1);
    EXPECT_NEAR(inTime.db, -50, 0.25);
    EXPECT_EQ(inTime.warning, 0);
    EXPECT_NEAR(lossAt(1, 60 * metresPerDelayNs, WYX_UNIT_M, 2 * metresPerDelayNs).db, inTime.db, 0.01);
    EXPECT_NEAR(lossAt(1, 60e3 * metresPerDelayNs, WYX_UNIT_MM, 2e3 * metresPerDelayNs).db, inTime.db, 0.01);
}

TEST_F(ReturnLoss, WarnsWhenTheScatterBeforeIsNoFairMeasure)
{
    const std::function<void()> spoilers[] = {
        [&] { setLevel(record, connector, connector + 1, -37); },
        [&] { setLevel(record, connector - 3000, connector - 2999, -95); },
        [&] { multiply(record, connector - 2500, connector, [](double) { return 0.85; }); },
    };
    for (const auto& spoil : spoilers) {
        // The same seed brings back the same glass without the last spoiler, so a warning can only
        // come from the new one.
        setScatter(record, -113);
        setLevel(record, connector, connector + 1, -39);
        EXPECT_EQ(lossAt(1, 30, WYX_UNIT_NS, 1).warning, 0);
        spoil();
        EXPECT_EQ(lossAt(1, 30, WYX_UNIT_NS, 1).warning, 1);
    }
    EXPECT_EQ(lossAt(1, -9.5, WYX_UNIT_NS, 0.5).warning, 1) << "it lies before the trace";
}

TEST_F(ReturnLoss, TheDifferenceIsBetweenTheFirstAndTheLatest)
{
    setLevel(record, 0, 20000, -100);
    setLevel(record, 20000, points, -101);
    lossAt(0, 2, WYX_UNIT_NS, 1);
    lossAt(0, 500, WYX_UNIT_NS, 1);
    lossAt(0, 20, WYX_UNIT_NS, 1);

    const Loss ofEmptySlot = lossAt(0, 2, WYX_UNIT_NS, 1, 1);
    EXPECT_TRUE(std::isnan(ofEmptySlot.db));
    EXPECT_EQ(ofEmptySlot.count, 0U);

    float difference = 0;
    getDiffLoss(&difference);
    // Half the way from -100 to -101 dB. The NaN of the empty slot, though asked for last, doesn't
    // count.
    EXPECT_NEAR(difference, -0.5, 1e-4);
    getDiffLoss(&difference);
    EXPECT_EQ(difference, 0);
}

} // namespace
