// Long-range and spot scans of a known fibre, after a real calibration.
#include "tests/system/Host.hpp"

#include <wyx/profile.h>
#include <wyx/spot_scan.h>

namespace {

using namespace test;
using namespace testing;

struct Flags {
    std::uint8_t wavelengthCalFailed = 9;
    std::uint8_t overflow = 9;

    [[nodiscard]] bool areClear() const { return wavelengthCalFailed == 0 && overflow == 0; }
};

TEST(ExtendedScans, FindAReflectorAtOneKilometreThroughTheRippleOfTheSweep)
{
    // The extended spot scan needs a trigger delay above 800 ns. The standard sweep rate must not matter.
    constexpr float positionM = 1000;
    startCalibrated({.laser = {.rateRipple = 0.02},
                     .optics = {.triggerDelayNs = 1000},
                     .fibre = {.reflections = {{.positionM = positionM, .returnLossDb = -45}}}},
                    {1548.5F, 1550.6F});
    sim::setup().optics.internalFibreM = 0; // Its scatter would take most of the test's time.
    require(ZYRSDK_SetSweepRate(40));

    // 4M samples at 80 MS/s and 10 nm/s, less the oversampling.
    float spanNm = 0;
    float spansNm[ZYRSDK_EXTENDED_SPOT_SPANS];
    std::uint32_t spanCount = 0;
    require(ZYRSDK_GetWLRangeExtended(&spanNm));
    require(ZYRSDK_GetExtendedSpotScanRanges(spansNm, &spanCount));
    EXPECT_NEAR(spanNm, 4194304 / 80e6 * 10 / 1.3, 2e-4);
    EXPECT_EQ(spanCount, 3U);
    EXPECT_THAT(spansNm, ElementsAre(spanNm, 2 * spanNm, 4 * spanNm));

    Flags flags;
    ASSERT_TRUE(
        succeeds(ZYRSDK_AcquireExtended(0, 1550, positionM, &flags.wavelengthCalFailed, &flags.overflow)));
    EXPECT_TRUE(flags.areClear());
    EXPECT_NEAR(sim::journal().sweeps.at(0).startNm, 1550 - spanNm / 2, 0.006);
    const Curve full = readCurve(0, WYX_GRAPH_AMPLITUDE_DB, 1, 2000);
    const double sampleM = full.step();
    EXPECT_NEAR(sampleM, 0.002, 0.0001);
    EXPECT_NEAR(full.peak().x, positionM, sampleM);
    // Ten samples would hold a thousandth of a peak that the ripple had smeared.
    const float levelDb = returnLossDb(0, positionM, 0.02F);
    EXPECT_NEAR(levelDb, -45, 1);

    // Far from the middle of the window, where the host's own linearisation has to do the work.
    flags = {};
    ASSERT_TRUE(succeeds(ZYRSDK_SpotScanExtended(1, 1549.8F, 1550.2F, positionM - 30, WYX_UNIT_M, positionM,
                                                 &flags.wavelengthCalFailed, &flags.overflow)));
    EXPECT_TRUE(flags.areClear());
    const Curve spot = readCurve(1, WYX_GRAPH_AMPLITUDE_DB, 0, 0);
    EXPECT_NEAR(spot.step(), sampleM, 1e-6);
    EXPECT_NEAR(spot.x.back() - spot.x.front(), 86.8, 0.1);
    EXPECT_NEAR(spot.peak().x, full.peak().x, sampleM);
    EXPECT_NEAR(returnLossDb(1, positionM, 0.02F), levelDb, 1);

    sim::connect({.reflections = {{.positionM = 3, .returnLossDb = -45}}});
    acquire(0, {1548.5F, 1549.5F});
    EXPECT_NEAR(returnLossDb(0, 3), -45, 0.2) << "back in standard mode";
}

const sim::Fibre link{.lengthM = 9,
                      .reflections = {{.positionM = 2, .returnLossDb = -30},
                                      {.positionM = 8, .returnLossDb = -55, .polarisation = {0.2}}}};

TEST(SpotScan, AgreesWithTheFullScanInPlaceAndLevel)
{
    startCalibrated({.laser = {.wavelengthErrorNm = 0.1}, .fibre = link});
    acquire(0);

    const struct {
        float reflectorM;
        float position;
        std::uint8_t unit;
    } spots[] = {
        {2, 2, WYX_UNIT_M}, {2, 2250, WYX_UNIT_MM}, {8, 25.5F, WYX_UNIT_FT}, {8, 40.3F, WYX_UNIT_NS}};
    for (const auto& [reflectorM, position, unit] : spots) {
        SCOPED_TRACE(position);
        Flags flags;
        ASSERT_TRUE(succeeds(ZYRSDK_SpotScan(1, narrowRange.startNm, narrowRange.endNm, position, unit,
                                             &flags.wavelengthCalFailed, &flags.overflow)));
        EXPECT_TRUE(flags.areClear());

        const Curve spot = readCurve(1, WYX_GRAPH_AMPLITUDE_DB, 0, 0);
        EXPECT_EQ(spot.x.size(), 131072U / 64 * 15 / 16);
        EXPECT_NEAR(spot.peak().x, findPeak(0, reflectorM).x, spot.step());
        EXPECT_NEAR(spot.peak().y, findPeak(0, reflectorM).y, 0.5);
        EXPECT_NEAR(returnLossDb(1, reflectorM), returnLossDb(0, reflectorM), 0.5);
    }
}

TEST(SpotScan, InRealTimeReturnsTheCurveOfItsSlot)
{
    startCalibrated({.fibre = link});
    constexpr float untouched = 12345;
    std::vector<float> x;
    std::vector<float> y;
    float stepNs = 0;
    std::uint32_t subCurves = 0;
    std::uint32_t points = 0;
    const auto scan = [&](std::uint8_t keepSetup, std::uint16_t graph, float positionM = 2) {
        x.assign(2048, untouched);
        y.assign(2048, untouched);
        std::uint8_t overflow = 0;
        const int status =
            ZYR_SpotScan_RealTime(keepSetup, 1, narrowRange.startNm, narrowRange.endNm, positionM, WYX_UNIT_M,
                                  graph, WYX_DOMAIN_TIME, 0, WYX_UNIT_M, 0, 1.9F, 0.3F, x.data(), y.data(),
                                  &stepNs, &subCurves, &points, &overflow);
        x.resize(points);
        y.resize(points);
        return status;
    };

    ASSERT_TRUE(succeeds(scan(0, WYX_GRAPH_AMPLITUDE_DB)));
    const Curve first = readCurve(0, WYX_GRAPH_AMPLITUDE_DB, 1.9F, 0.3F);
    EXPECT_EQ(x, first.x);
    EXPECT_EQ(y, first.y);
    EXPECT_EQ(subCurves, 1U);
    EXPECT_FLOAT_EQ(stepNs, CfgGetTriggerDelay() / 131072); // as the calibration has measured it
    EXPECT_NEAR(returnLossDb(0, 2), -30, 0.5);

    sim::setup().fibre.reflections[0].returnLossDb = -40;
    ASSERT_TRUE(succeeds(scan(1, WYX_GRAPH_AMPLITUDE_DB)));
    EXPECT_THAT(x, AllOf(SizeIs(first.x.size()), Each(untouched)));
    EXPECT_NEAR((Curve{first.x, y}.peak().y), first.peak().y - 10, 0.5);

    EXPECT_TRUE(failsWith(scan(1, 99), -2, HasSubstr("Error calculating curve data")));
    EXPECT_EQ(points, 0U);
    EXPECT_TRUE(failsWith(scan(1, WYX_GRAPH_AMPLITUDE_DB, 30), -3, HasSubstr("Spot scan failed")));
}

} // namespace
