// Long-range and spot scans of a known fibre, after a real calibration.
#include "tests/support/Files.hpp"
#include "tests/system/Host.hpp"

#include <wyx/profile.h>
#include <wyx/spot_scan.h>

#include <bit>
#include <cstring>

namespace {

using namespace test;
using namespace testing;

struct Flags {
    std::uint8_t wavelengthCalFailed = 9;
    std::uint8_t overflow = 9;

    [[nodiscard]] bool areClear() const { return wavelengthCalFailed == 0 && overflow == 0; }
};

constexpr double nsPerMetre = 2 * 1.5 / 0.299792458; // there and back

/// What a data file of version 3.5 tells of its first point: when it comes, and, from the zero-delay index
/// that it counts from that point, how long after zero delay.
struct FirstPoint {
    double timeNs;
    double afterZeroDelayNs;
};

FirstPoint firstPointOf(const std::string& path)
{
    const std::string bytes = readFile(path);
    const auto at = [&]<typename Value>(std::size_t offset, Value value) {
        std::memcpy(&value, bytes.data() + offset, sizeof value);
        return value;
    };
    EXPECT_EQ(at(0, 0.0F), 3.5F);
    return {at(28, 0.0), -at(58, std::int32_t{}) * at(36, 0.0)};
}

/// A spot scan tells the delay of a reflector, and in its file that of its first point, as the full scan of
/// slot 0 does, to within the rounding of each to a time step.
void expectDelaysOfTheFullScan(std::uint8_t spotSlot, float reflectorM)
{
    const Curve spot = readCurve(spotSlot, WYX_GRAPH_AMPLITUDE_DB, 0, 0);
    const double stepNs = spot.step() * nsPerMetre;
    const auto groupDelayNs = [&](std::uint8_t slot) {
        return readSpectrum(slot, WYX_SPECTRUM_GROUP_DELAY, reflectorM - 0.1F, 0.2F).mean();
    };
    EXPECT_NEAR(groupDelayNs(spotSlot), reflectorM * nsPerMetre, 2 * stepNs);
    EXPECT_NEAR(groupDelayNs(spotSlot), groupDelayNs(0), 2 * stepNs);

    const std::string spotFile = pathOf("spot.bin");
    const std::string fullFile = pathOf("full.bin");
    require(ZYRSDK_SaveBinaryFile(spotSlot, spotFile.c_str()));
    require(ZYRSDK_SaveBinarySegmentFile(0, fullFile.c_str(), spot.x.front(), 1, WYX_UNIT_M));
    const FirstPoint inSpot = firstPointOf(spotFile);
    const FirstPoint inFull = firstPointOf(fullFile);
    EXPECT_NEAR(inSpot.timeNs, inFull.timeNs, 2 * stepNs);
    EXPECT_NEAR(inSpot.afterZeroDelayNs, inFull.afterZeroDelayNs, 2 * stepNs);
}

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
    expectDelaysOfTheFullScan(1, positionM);

    // The window may reach from the first sample of the trace to its last, which lies half the sweep's 64 x M
    // samples on. Its middle snaps down to the signal processor's segments of 12.5 ns.
    const std::uint32_t windowPoints = std::bit_ceil(spot.x.size());
    const double stepNs = spot.step() * nsPerMetre;
    const double firstNs = windowPoints / 2 * stepNs - CfgGetReflectionDelay();
    const double lastNs = (32 * windowPoints - windowPoints / 2) * stepNs - CfgGetReflectionDelay();
    const struct {
        double positionNs;
        bool fits;
    } windows[] = {{firstNs - 1, false}, {firstNs + 13, true}, {lastNs - 1, true}, {lastNs + 13, false}};
    for (const auto& [positionNs, fits] : windows) {
        const int status =
            ZYRSDK_SpotScanExtended(1, 1549.8F, 1550.2F, static_cast<float>(positionNs / 2), WYX_UNIT_NS,
                                    positionM, &flags.wavelengthCalFailed, &flags.overflow);
        EXPECT_EQ(status, fits ? 0 : -3) << positionNs;
    }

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
        expectDelaysOfTheFullScan(1, reflectorM);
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
