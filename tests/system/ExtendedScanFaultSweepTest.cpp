// One USB transfer after another fails, in each of the four ways, during a long-range scan, an extended spot
// scan and a real-time spot scan.
#include "tests/system/FaultSweep.hpp"

#include <wyx/curves.h>
#include <wyx/laser.h>
#include <wyx/slots.h>
#include <wyx/spot_scan.h>

namespace {

using namespace test;
using namespace testing;
using sim::Fault;

/// The small instrument with a trigger delay above 800 ns, which the extended spot scan needs, and the
/// laser's whole band, without which no slot holds the long-range scan's 4M points.
sim::Setup extendedInstrument()
{
    sim::Setup setup = smallInstrument();
    setup.optics.triggerDelayNs = 1000;
    setup.eeprom.erase("Low Limit (nm)");
    setup.eeprom.erase("High Limit (nm)");
    return setup;
}

constexpr float centreNm = (smallRange.startNm + smallRange.endNm) / 2;

/// A long-range scan spends most of a second on the host whatever it sees, and has 134 transfers: a fault's
/// sweep is shared among tests that run side by side.
constexpr std::size_t longRangeShares = 4;

/// What a decimation range allows a long-range scan.
constexpr double longRangeSamples = 4194304;

/// An extended spot scan's window spans a 64th of the long-range time base, 1.3 us, and its centre lies at
/// least half of that into the trace: 65 m.
const sim::Reflection farReflection{.positionM = 70, .returnLossDb = -40};
/// Just under 512k samples.
constexpr float spotSpanNm = 0.045F;
constexpr double spotSamples = 524288;

/// Long-range samples are equal steps of the laser's phase, 1.3 x 80 MS/s of them at 10 nm/s around 1550 nm.
/// A trace has the time step of one over the band that its samples span.
double longRangeSampleM(double samples)
{
    constexpr double gridPointsPerS = 1.3 * 80e6;
    constexpr double sweepRateGhzPerS = 10 * 299792458.0 / (1550.0 * 1550.0);
    constexpr double metresPerNs = 0.299792458 / (2 * 1.5); // there and back
    return gridPointsPerS / (samples * sweepRateGhzPerS) * metresPerNs;
}

struct Flags {
    std::uint8_t wavelengthCalFailed = 9;
    std::uint8_t overflow = 9;
};

/// Of the sweep and slot 0 after a long-range call: a sweep in time from where the laser was sent, which no
/// gas cell corrects, samples as long as the laser's speed makes them, and the reflector in its place and at
/// its level.
void expectMeasuredInLongRange(const sim::Reflection& expected, float startNm, double samples)
{
    const sim::SweepRecord& sweep = sim::journal().sweeps.back();
    EXPECT_TRUE(sweep.timed);
    EXPECT_NEAR(sweep.startNm, startNm + sim::setup().laser.wavelengthErrorNm, 0.006);

    const double sampleM = longRangeSampleM(samples);
    const auto positionM = static_cast<float>(expected.positionM);
    EXPECT_NEAR(readCurve(0, WYX_GRAPH_AMPLITUDE_DB, positionM - 0.1F, 0.2F).step(), sampleM, 0.01 * sampleM);
    expectReflectorFound(expected, sampleM);
}

/// Whether the call succeeded: then with neither flag, and otherwise with its slot empty.
bool succeededCleanly(int status, const Flags& flags)
{
    if (status != KV_OK) {
        EXPECT_EQ(getMaxLength(0), 0) << "the slot is empty";
        return false;
    }
    EXPECT_EQ(std::pair(+flags.wavelengthCalFailed, +flags.overflow), std::pair(0, 0));
    return true;
}

using LongRangeFaultSweep = TestWithParam<SharedSweep>;

TEST_P(LongRangeFaultSweep, LongRangeScan)
{
    const auto [fault, share] = GetParam();
    startSmallInstrument(extendedInstrument());
    float spanNm = 0;
    require(ZYRSDK_GetWLRangeExtended(&spanNm));

    sweepCall(fault, shareOf(fault, share, longRangeShares), [&](Trial& trial) {
        require(setWavelength_sgl(1547, 1548)); // so that the scan has to tune the laser
        sim::connect({.reflections = {reflection}});
        Flags flags;
        const int status = trial.run(5, [&] {
            return ZYRSDK_AcquireExtended(0, centreNm, static_cast<float>(reflection.positionM),
                                          &flags.wavelengthCalFailed, &flags.overflow);
        });
        if (succeededCleanly(status, flags))
            expectMeasuredInLongRange(reflection, centreNm - spanNm / 2, longRangeSamples);
    });
}

INSTANTIATE_TEST_SUITE_P(, LongRangeFaultSweep, sharedSweeps(longRangeShares), nameOfShare);

using ExtendedScanFaultSweep = TestWithParam<Fault>;

TEST_P(ExtendedScanFaultSweep, ExtendedSpotScan)
{
    startSmallInstrument(extendedInstrument());
    sweepCall(GetParam(), 1, [](Trial& trial) {
        require(setWavelength_sgl(1547, 1548));
        sim::connect({.reflections = {farReflection}});
        const auto positionM = static_cast<float>(farReflection.positionM);
        Flags flags;
        const int status = trial.run(5, [&] {
            return ZYRSDK_SpotScanExtended(0, centreNm - spotSpanNm / 2, centreNm + spotSpanNm / 2, positionM,
                                           WYX_UNIT_M, positionM, &flags.wavelengthCalFailed,
                                           &flags.overflow);
        });
        if (succeededCleanly(status, flags))
            expectMeasuredInLongRange(farReflection, centreNm - spotSpanNm / 2, spotSamples);
    });
}

TEST_P(ExtendedScanFaultSweep, RealTimeSpotScan)
{
    startSmallInstrument();
    constexpr float rangeStartM = 1.9F;
    constexpr float rangeWidthM = 0.3F;
    const auto positionM = static_cast<float>(reflection.positionM);
    sweepCall(GetParam(), 1, [&](Trial& trial) {
        require(setWavelength_sgl(1547, 1548));
        sim::connect({.reflections = {reflection}});
        std::vector<float> x(2048, 0);
        std::vector<float> y(2048, 0);
        float stepNs = 0;
        std::uint32_t subCurves = 9;
        std::uint32_t points = 9;
        Flags flags{.wavelengthCalFailed = 0}; // which this call doesn't give
        const int status = trial.run(5, [&] {
            return ZYR_SpotScan_RealTime(0, 1, smallRange.startNm, smallRange.endNm, positionM, WYX_UNIT_M,
                                         WYX_GRAPH_AMPLITUDE_DB, WYX_DOMAIN_TIME, 0, WYX_UNIT_M, 0,
                                         rangeStartM, rangeWidthM, x.data(), y.data(), &stepNs, &subCurves,
                                         &points, &flags.overflow);
        });
        if (!succeededCleanly(status, flags)) {
            EXPECT_EQ(std::pair(subCurves, points), std::pair(0U, 0U));
            return;
        }
        expectMeasured(reflection);
        const Curve curve = readCurve(0, WYX_GRAPH_AMPLITUDE_DB, rangeStartM, rangeWidthM);
        ASSERT_EQ(std::pair(subCurves, points), std::pair(1U, static_cast<std::uint32_t>(curve.x.size())));
        x.resize(points);
        y.resize(points);
        EXPECT_EQ(x, curve.x);
        EXPECT_EQ(y, curve.y);
    });
}

INSTANTIATE_TEST_SUITE_P(, ExtendedScanFaultSweep, ValuesIn(faults), nameOf);

} // namespace
