/*
 * Runs sweeps against a simulated instrument and checks where the data lands on the wavelength
 * scale, in what order the commands go out, and what is refused. prepareInstrument builds the
 * simulator, sim::setup() then changes the laser between scans, and sim::journal() tells what the
 * light really did, which trueWavelengthNm turns into the wavelength at a sample. acquire selects
 * the decimation and returns the scan, while statusOf returns just a status. The SweepWindow tests
 * compute point counts and windows without starting a sweep.
 */
#include "instrument/control/acquisition/Sweep.hpp"
#include "instrument/control/acquisition/RawDataStorage.hpp"
#include "instrument/control/acquisition/Retrieval.hpp"
#include "instrument/control/acquisition/SweepWindow.hpp"
#include "instrument/control/acquisition/WavelengthCal.hpp"
#include "instrument/control/hardware/AcquisitionRegisters.hpp"
#include "instrument/control/profile/WlReference.hpp"
#include "tests/instrument/Bench.hpp"

#include <wyx/acquisition.h>

#include <cmath>

namespace {

using namespace test;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// The speed of light in nanometres times gigahertz: divided by a wavelength in nm it gives GHz, so
// 1550 nm is about 193414 GHz.
constexpr double lightNmGhz = 299792458;
constexpr double toleranceNm = 0.002;

/// The wavelength that the light really had at a sample of the last sweep.
double trueWavelengthNm(double sample)
{
    // The samples are evenly spaced in frequency, which falls as the wavelength rises, so the sum
    // is done in GHz and turned back. A sweep must have been made before, as back() has nothing to
    // refer to otherwise.
    const sim::SweepRecord& sweep = sim::journal().sweeps.back();
    return lightNmGhz / (lightNmGhz / sweep.startNm - sample * sweep.stepGhz);
}

wyx::AcquiredScan acquire(const wyx::ScanRequest& request)
{
    wyx::selectSweepDecimation();
    return wyx::acquireWithWavelengthCal(request);
}

// Drops the scan and keeps the status that kv::guarded makes of the outcome, so that refusals can
// be compared with codes such as -1 or -3. Unlike acquire, it does not select the decimation.
int statusOf(const wyx::ScanRequest& request)
{
    return kv::guarded([&] { wyx::acquireWithWavelengthCal(request); });
}

struct Range {
    const char* name;
    sim::Band band;
    float startNm, endNm;
};

class GasCell : public testing::TestWithParam<Range> {};

TEST_P(GasCell, CorrectsALaserThatIsOffByBothRoutes)
{
    const Range& range = GetParam();
    prepareInstrument({.band = range.band});
    // 0xFF has the bit 0x08 with which the next test reads the reference channel, and 0x23 lacks
    // it, so the correction has to work whether or not the caller asked for that channel.
    for (const wyx::ChannelMask channels : {0xFF, 0x23}) {
        for (const double errorNm : {0.1, -0.1}) {
            SCOPED_TRACE(kv::toText("channels ", channels, ", laser off by ", errorNm));
            sim::setup().laser.wavelengthErrorNm = errorNm;
            const wyx::AcquiredScan scan = acquire({range.startNm, range.endNm, channels});
            EXPECT_FALSE(scan.calibrationFailed);
            // An error of 0.1 nm is fifty times the tolerance, so a scan left uncorrected, or
            // corrected in the wrong direction, cannot pass.
            EXPECT_NEAR(trueWavelengthNm(scan.scanOffset), range.startNm, toleranceNm);
            EXPECT_EQ(wyx::getChannelData(wyx::channel::s).size(), scan.points);
        }
    }
}

// The empty first argument leaves out the prefix, so the names end in /OverALine and the like.
// Googletest accepts only letters, digits and underscores in that last part.
INSTANTIATE_TEST_SUITE_P(, GasCell,
                         testing::Values(Range{"OverALine", sim::Band::nm1550, 1545, 1547.6F},
                                         Range{"BetweenLines", sim::Band::nm1550, 1541.8F, 1543.1F},
                                         Range{"BeforeTheLines", sim::Band::nm1550, 1526.5F, 1527.8F},
                                         Range{"AfterTheLines", sim::Band::nm1550, 1562, 1563.3F},
                                         Range{"OverALineAt1310", sim::Band::nm1310, 1303.8F, 1305.7F},
                                         Range{"BetweenLinesAt1310", sim::Band::nm1310, 1310, 1311}),
                         [](const auto& tested) { return tested.param.name; });

TEST(Sweep, PutsALineOfTheDataAtItsWavelength)
{
    prepareInstrument({.laser = {.wavelengthErrorNm = 0.1}, .converter = {.noiseCounts = 0}});
    // Reads the data as if the sweep had begun at exactly 1545 nm. At 400 samples to the GHz,
    // 30'000 of them are 75 GHz, or 0.6 nm here.
    const auto lowestNm = [] {
        // The one line of the first 0.6 nm. The converter's steps make its bottom flat.
        const auto gasCell = wyx::getChannelData(wyx::channel::reference).first(30'000);
        const auto first = std::ranges::min_element(gasCell);
        // min_element finds the first of the equal lowest samples, and half their number leads to
        // the middle: 40 of them from sample 9000 on give 9020. This needs them in one run, which
        // converter noise would break up.
        const auto middle = first - gasCell.begin() + std::ranges::count(gasCell, *first) / 2;
        return lightNmGhz / (lightNmGhz / 1545 - static_cast<double>(middle) / 400);
    };
    // With the calibration skipped, the laser's error stays in the data: the light starts at
    // 1545.1 nm, so the line turns up near sample 6545 instead of 11568 and reads 0.1 nm too low.
    acquire({1545, 1547.6F, 0x08, /*skipCalibration=*/true});
    EXPECT_NEAR(lowestNm(), 1545.2303 - 0.1, toleranceNm);

    EXPECT_TRUE(succeeds(statusOf({1545, 1547.6F, 0x23})));
    // Reads the reference channel of the scan just made, which had not asked for it, so this data
    // must carry the same correction.
    wyx::RetrieveFitData(0x08);
    EXPECT_NEAR(lowestNm(), 1545.2303, toleranceNm);
}

TEST(Sweep, GoesOnUncorrectedWithoutALine)
{
    prepareInstrument({.band = sim::Band::nm1310});
    for (const wyx::ChannelMask channels : {0xFF, 0x23}) {
        // A calibration that fails does not fail the scan. The scan is flagged, and the light at
        // its offset is still off by the laser's whole error.
        const auto expectUncorrected = [&](float startNm, double errorNm, const char* warning) {
            sim::setup().laser.wavelengthErrorNm = errorNm;
            const LogCapture log;
            const wyx::AcquiredScan scan = acquire({startNm, startNm + 1.9F, channels});
            EXPECT_TRUE(scan.calibrationFailed);
            EXPECT_NEAR(trueWavelengthNm(scan.scanOffset), startNm + errorNm, toleranceNm);
            EXPECT_THAT(log.texts(), Contains(HasSubstr(warning)));
        };
        // A laser 1 nm too long passes the line at 1304.53 nm where the sweep believes itself at
        // 1303.53 nm, before the scan's start.
        expectUncorrected(1303.8F, 1.0, "Maximum index outside range of curve");
        // The nearest line, at 1304.53 nm, lies before this sweep.
        expectUncorrected(1305.5F, 0.1, "outside the acquired data");
    }
}

TEST(Sweep, AFitThatLandsOutsideItsSearchCorrectsNothing)
{
    require(LoadConfigurationFromString("Trigger Delay (ns)=400"));
    // The segment's middle is on the line at 1550.5155 nm, so the search starts near sample 5000.
    const wyx::ReferenceSegment segment{0, 40'000, static_cast<float>(400 * lightNmGhz / 1550.5155 + 20'000)};

    // A cliff and then a slope, which a parabola follows with its vertex far to the left.
    std::vector<float> gasCell(40'000, 500);
    gasCell[6000] = 300;
    gasCell[6001] = 50;
    // Rises from 0 at sample 6002 to about 44 at 26001, a little steeper all the way. The parabola
    // 0.002 i + 1e-8 i² has its vertex at i = -100'000, far outside the 40'000 samples.
    for (int i = 0; i < 20'000; ++i)
        gasCell[6002 + i] = static_cast<float>(i * (0.002 + i * 1e-8));

    const LogCapture log;
    // calibrateWL returns an optional, and an empty one would not equal 0: a fit that is rejected
    // here still gives a correction, of nothing.
    EXPECT_EQ(wyx::calibrateWL(gasCell, segment), 0.0F);
    EXPECT_THAT(log.texts(),
                ElementsAre(testing::ContainsRegex("^lorIndex -[0-9.e+-]+ correction -[0-9.e+-]+windowWidth "
                                                   "[0-9.e+]+$"),
                            "Correction value is invalid"));
}

TEST(Sweep, SendsItsStepsInOrder)
{
    prepareInstrument();
    wyx::acquireData(400 * 299792458.0F / 1550, 0x1234, wyx::noChannels);
    Texts commands = takeCommands();
    // How often these two registers are polled is left open; the order of the other commands is
    // not.
    std::erase_if(commands, [](const std::string& text) { return text == "4102?" || text == "4160?"; });
    // 0x1234 samples go out lowest byte first, as 34 12 00 00. Register 4020 is read before each
    // write, and its two writes differ only in the bit 0x04, which is set and then cleared.
    EXPECT_THAT(commands, ElementsAre("413C=34 413D=12 413E=00 413F=00", "4330=00 4331=00 4332=00 4333=00",
                                      "4110=01", "laser", "4020?", "4020=07", "4020?", "4020=03", "laser"));
}

TEST(Sweep, WhatCannotSucceedIsRefusedBeforeTheLaserMoves)
{
    prepareInstrument();
    const auto noRoom = HasSubstr("Not enough memory");
    EXPECT_TRUE(failsWith(statusOf({1500, 1660, 0x23}), -1, noRoom));
    // 32 nm round up to 43 nm of points, and a window after the lines is only as long as the range.
    EXPECT_TRUE(failsWith(statusOf({1561, 1594, 0x02}), -2, HasSubstr("does not lie within the sweep")));
    // The end stays at 1550 nm, so the first start makes an empty range. NaN makes each ordering
    // comparison false, so a check that merely rejects a start at or above the end would let it
    // through.
    for (const float startNm : {1550.0F, 0.0F, -1550.0F, 1e-3F, NAN, INFINITY})
        EXPECT_EQ(statusOf({startNm, 1550, 0x23}), -3) << startNm;
    EXPECT_TRUE(failsWith(kv::guarded([] { wyx::RetrieveFitData(0x01); }), -1, "Internal Error."));
    // The same range and channels succeed in PutsALineOfTheDataAtItsWavelength, so the released
    // storage alone causes this refusal.
    wyx::releaseRawDataStorage();
    EXPECT_TRUE(failsWith(statusOf({1545, 1547.6F, 0x23}), -1, noRoom));
    EXPECT_THAT(takeCommands(), IsEmpty());
}

TEST(Sweep, AFailedOneLeavesNoScanToReadAgain)
{
    prepareInstrument();
    // A good scan comes first, so that there is data which the failed one could wrongly leave
    // readable.
    acquire({1545, 1546.3F, 0x02});
    sim::forceRegister(0x4160, 0x01);
    EXPECT_TRUE(failsWith(statusOf({1550, 1551.3F, 0x02}), -2, "Timed out waiting to acquire data."));
    EXPECT_EQ(kv::guarded([] { wyx::RetrieveFitData(0x01); }), -1);
}

TEST(Sweep, ACorrectionBeyondTheExtensionFailsTheScan)
{
    // Near 1545 nm the laser's 0.1 nm are about 5024 samples, while an extension of 0.05 nm
    // provides some 2512 at each end.
    prepareInstrument({.laser = {.wavelengthErrorNm = 0.1}, .eeprom = {{"DAQ Extend (nm)", "0.05"}}});
    for (const wyx::ChannelMask channels : {0xFF, 0x23, 0x00})
        EXPECT_TRUE(
            failsWith(statusOf({1545, 1547.6F, channels}), -2, HasSubstr("does not lie within the sweep")));
}

TEST(SweepWindow, CountsTriggerPeriods)
{
    require(LoadConfigurationFromString("Trigger Delay (ns)=400\nDAQ Extend (nm)=2"));
    // Near 1550 nm, a nanometre is 124.78 GHz, or 49913 periods of 400 ns.
    EXPECT_EQ(wyx::calcScanPointCount(1550, 1550.0601F), 2048U);
    // The count goes to the nearest power of two. The middle between 2048 and 4096 is 3072: 0.0601
    // nm makes about 3000 periods and falls below it, 0.0621 nm about 3100 and rises above.
    EXPECT_EQ(wyx::calcScanPointCount(1550, 1550.0621F), 4096U);
    // In single precision these are 98307 periods, just above the middle 98304, where double precision has
    // 98301.
    EXPECT_EQ(wyx::calcScanPointCount(1540.37F, 1542.3175F), 131072U);

    // Without a laser driver there is no line to reach for.
    const wyx::SweepWindow window = wyx::calcAcquisitionWindow(1562, 1563, 65536);
    // 99826 is 2 nm at 49913 periods each. The extension keeps this figure of 1550 nm although the
    // window starts at 1562 nm, where a nanometre has only about 49150 periods.
    EXPECT_EQ(window.samples, 65536U + 2 * 99826);
    EXPECT_NEAR(window.scanStartPosition, 400 * lightNmGhz / 1562, 16);
    // Positions go with 1 / wavelength, so the window, which begins at a shorter wavelength than
    // the scan, begins at a larger position. Floats of this size are 8 apart, which sets the
    // tolerance.
    EXPECT_NEAR(window.firstPosition - window.scanStartPosition, 99826, 8);
}

TEST(SweepWindow, CountsAWidenedWindowInSinglePrecision)
{
    prepareInstrument();
    // Before the lines: the window reaches to 3 nm beyond the first, at 1528.0547 nm.
    const wyx::WlRefWindow reach = wyx::getWlRefWindow(1526.5F, 1527.8F);
    ASSERT_EQ(reach.place, wyx::ScanPlace::beforeLines);
    ASSERT_NEAR(reach.endNm, 1531.0547, 1e-4);

    // trunc(K x |1/A - 1/B|) with K = T x c, every step in floats. Double precision gives 3 samples more.
    constexpr float positionScale = 400 * 299792448.0F;
    // The longer wavelength has the smaller reciprocal, so the difference is negative before
    // std::abs.
    const float windowSamples = positionScale * std::abs(1 / reach.endNm - 1 / reach.startNm);
    const auto extension = static_cast<std::uint32_t>(CfgGetDacExtendNumPts());
    const wyx::SweepWindow window = wyx::calcAcquisitionWindow(1526.5F, 1527.8F, 65536);
    // The fraction is cut off before the extension is added at both ends. The 65536 points of the
    // scan don't show in the sum, because the reach to the line needs more.
    EXPECT_EQ(window.samples, static_cast<std::uint32_t>(windowSamples) + 2 * extension);
    EXPECT_EQ(static_cast<std::uint32_t>(windowSamples), 233693U);
}

TEST(SweepWindow, OffersAtMostEightSpans)
{
    require(LoadConfigurationFromString("Trigger Delay (ns)=400"));
    // One element more than the call may fill; it stays 0 unless the call writes past its limit.
    std::array<float, WYX_MAX_WL_RANGES + 1> spansNm{};
    uint32_t count = 0;
    ASSERT_TRUE(succeeds(calcWLRanges(1550, 0.01F, spansNm.data(), &count)));
    ASSERT_EQ(count, 8U);
    // What each length covers from the start: K x start / (K - length x start) - start, all in floats, which
    // resolve 1550 nm to 1.2e-4 nm.
    constexpr float positionScale = 400 * 299792448.0F;
    constexpr double floatStepAt1550Nm = 1.2207e-4;
    for (uint32_t i = 0; i < count; ++i) {
        // The lengths run from 512 samples, which are 1.28 GHz or about 0.0103 nm, up to 65536,
        // about 1.31 nm.
        const auto length = static_cast<float>(512 << i);
        EXPECT_EQ(spansNm[i], positionScale * 1550 / (positionScale - length * 1550) - 1550);
        EXPECT_NEAR(spansNm[i], lightNmGhz / (lightNmGhz / 1550 - (512 << i) / 400.0) - 1550,
                    floatStepAt1550Nm);
    }
    EXPECT_EQ(spansNm.back(), 0);

    // A refused request must also reset the count, which still holds 8 from the call above.
    EXPECT_EQ(calcWLRanges(1550, 0, spansNm.data(), &count), -3);
    EXPECT_EQ(count, 0U);
}

} // namespace
