// Long-range scans and their spot scans, cut down to few points. tests/system has them at full size.
#include "instrument/control/profile/ProfileRecord.hpp"
#include "instrument/measurement/scan/LongRangeGrid.hpp"
#include "tests/instrument/measurement/Scanning.hpp"

#include <wyx/optics_alignment.h>
#include <wyx/sdk.h>
#include <wyx/settings.h>
#include <wyx/spot_scan.h>

#include <algorithm>
#include <functional>

namespace {

using namespace test;
using namespace testing;

// At 80 MS/s and 10 nm/s, with a grid oversampled by 1.3, these samples span 0.0126 nm. In fibre
// of index 1.5 that puts the points of a trace 6.35 cm apart, which is the scale for most
// tolerances below.
constexpr std::uint32_t samples = 131072;
constexpr double spanNm = samples / 80e6 * 10 / 1.3;
constexpr double sampleM = 1550 * 1550 / (2 * 1.5 * spanNm) * 1e-9;
constexpr float reflectorM = 1500;

/// The detectors differ by 2 dB from one end of the calibrated range to the other, and the ripple is fast
/// enough for it to matter when the fibre sees the laser.
void prepare(sim::Setup setup = {})
{
    // The ripple, optics and fibre of the given setup are overwritten, so a test can choose only
    // the rest here, such as the EEPROM or the FPGA version. A test that wants another reflector
    // changes sim::setup() afterwards.
    setup.laser.rippleHz = 3000;
    setup.optics = {.triggerDelayNs = 1000, .internalFibreM = 0, .p = {1, 0.06}, .s = {0.8, -0.06}};
    setup.fibre = {.reflections = {{.positionM = reflectorM, .returnLossDb = -45, .polarisation = {0.3}}}};
    prepareToScan(setup);
    wyx::setLongRangePoints(samples);
}

wyx::ZyrMeas& record()
{
    return *wyx::getZyrMeas(0);
}

// Shared by the scans of all tests: overflow holds what the last scan wrote, so check it before
// the next one.
std::uint8_t wavelengthCalFailed;
std::uint8_t overflow;

int scan(float centreNm = 1547, float dutLengthM = reflectorM)
{
    return ZYRSDK_AcquireExtended(0, centreNm, dutLengthM, &wavelengthCalFailed, &overflow);
}

int scanSpot(float startNm = 1547, float positionM = reflectorM + 20, double widthNm = 0.9 * spanNm)
{
    return ZYRSDK_SpotScanExtended(0, startNm, static_cast<float>(startNm + widthNm), positionM, WYX_UNIT_M,
                                   positionM, &wavelengthCalFailed, &overflow);
}

/// Only the main lobe of the window counts, so a smeared peak reads too low.
Peak peak()
{
    return strongestPeak(record(), 3);
}

/// Between samples: the centre of the peak's power.
double peakCentreM()
{
    const Peak top = peak();
    double power = 0;
    double moment = 0;
    // The offsets are weighted by power: equal powers in the top sample and the next one give 0.5,
    // or 3.2 cm further on. This resolves the place to a fraction of a sample, which the index of
    // the top cannot.
    for (int offset = -3; offset <= 3; ++offset) {
        power += record().traces().power(top.index + offset);
        moment += record().traces().power(top.index + offset) * static_cast<double>(offset);
    }
    return top.positionM + moment / power * sampleM;
}

// The scan has already run when its status arrives here, so the journal shows what it sent. The
// journal must hold no laser texts from before; a refusal adds none, so several can follow each
// other without clearing it.
void expectNoMovement(int status, int expected, const char* text)
{
    EXPECT_TRUE(failsWith(status, expected, HasSubstr(text)));
    EXPECT_THAT(sim::journal().laserTexts, IsEmpty()) << text;
    EXPECT_FALSE(record().isLoaded()) << text;
}

TEST(LongRangeScan, ReadsPlaceAndLevelAtAnyWavelengthAndGain)
{
    prepare();
    setFreqFilterFlag(1);
    const struct {
        float nm;
        std::uint8_t gainIndex;
        double tooHighDb; ///< outside the range of 1545 to 1549.2 nm, where P has the gain of the nearer end
    } cases[] = {{1545.2F, 0, 0}, {1549, 2, 0}, {1544, 0, -0.7}, {1550.2F, 1, 0.5}};
    for (const auto& [nm, gainIndex, tooHighDb] : cases) {
        setGainVectIndex(gainIndex);
        for (const bool spot : {false, true}) {
            SCOPED_TRACE(kv::toText(nm, spot ? " nm, spot" : " nm"));
            ASSERT_TRUE(succeeds(spot ? scanSpot(nm) : scan(nm)));
            EXPECT_NEAR(peakCentreM(), reflectorM, 0.1 * sampleM);
            EXPECT_NEAR(peak().powerDb, -45 + tooHighDb, 0.3);

            const wyx::MeasHeader& header = record().header;
            EXPECT_EQ(record().valueCount(), spot ? 2 * 1366 : samples);
            // The steps in time and frequency of a discrete Fourier transform multiply to 1 /
            // count, which must hold for the short spot trace as well.
            EXPECT_NEAR(header.frequencyStepGhz * header.timeStepNs * record().valueCount(), 1, 1e-3);
            EXPECT_EQ(header.gainDb, 6U * gainIndex);
            EXPECT_TRUE(header.frequencyWindowApplied);
            EXPECT_EQ(overflow, 0);
        }
    }
}

TEST(LongRangeScan, IsSharpOnlyAtTheDelayOfTheDevice)
{
    prepare();
    setFreqFilterFlag(1);
    // With a device length of 0 the sweep's unevenness is corrected for the wrong delay, and the
    // peak of -45 dB smears to below -50 dB.
    require(scan(1547, 0));
    EXPECT_LT(peak().powerDb, -50);

    // A transmission passes through its fibre once.
    require(SetToLongRangeMode());
    // The simulated light still goes to the reflector and back, 3000 m in all. Taken as a
    // transmission, that is a device of twice the length, passed once.
    SetDutLength(2 * reflectorM);
    const auto transmit = [](std::uint8_t mode) {
        require(acqZyrMeas_sgl(0, 1547, 1547.01F, WYX_TRANSMISSION, mode, &wavelengthCalFailed, &overflow));
    };
    transmit(WYX_ACQUIRE_LONG_RANGE);
    EXPECT_NEAR(peak().powerDb, -45, 0.3);

    // The uncorrected scan takes no window even with the flag set, so it is compared with a
    // corrected one without a window. What remains is the missing division by the number of
    // samples, 20 log10(131072) = 102.35 dB.
    setFreqFilterFlag(0);
    transmit(WYX_ACQUIRE_LONG_RANGE);
    const double plainDb = peak().heightDb;
    setFreqFilterFlag(1);
    transmit(WYX_ACQUIRE_LONG_RANGE_UNCORRECTED);
    EXPECT_NEAR(peak().heightDb, plainDb + 20 * std::log10(samples), 0.01);
    EXPECT_FALSE(record().header.frequencyWindowApplied);
}

TEST(LongRangeScan, TakesItsOwnSweepRateAndLeavesTheDecimationAsItWas)
{
    prepare({.eeprom = {{"Ext Length Sweep Rate (nm/sec)", "15"}}});
    std::uint8_t unused = 0;
    require(SetInstrumentDeciCfg(1, 0, 0, &unused, &unused));
    wyx::setLongRangePoints(samples);
    calibrateIdeally(1545, 262144);
    setFreqFilterFlag(1);
    for (const bool spot : {false, true}) {
        SCOPED_TRACE(spot);
        // At 15 nm/s the same samples span 1.5 times as much, so a spot of 1.4 spans still fits
        // them, and the points of the trace move closer by that factor.
        require(spot ? scanSpot(1547, reflectorM, 1.4 * spanNm) : scan());
        EXPECT_NEAR(peak().positionM, reflectorM, sampleM / 1.5);
        EXPECT_NEAR(peak().powerDb, -45, 0.3);
        EXPECT_EQ(record().header.sweepRate, 15);
        EXPECT_EQ(CfgGetDeciFactor(), 2);
    }
}

TEST(LongRangeScan, AppliesTheRollOffAndReportsClipping)
{
    // The reflector beats at 15033 ns x 1248 GHz/s, which is 18.76 MHz.
    prepare({.eeprom = {{"longAmp1", "0.1"}}});
    setFreqFilterFlag(1);
    for (const bool spot : {false, true}) {
        SCOPED_TRACE(spot);
        // The loss is set anew in each round, because the first one ends with the reflector at -5
        // dB.
        sim::setup().fibre.reflections[0].returnLossDb = -45;
        require(spot ? scanSpot() : scan());
        // The polynomial gives 1 + 0.1 x 18.76 = 2.876, which lifts the peak by 9.2 dB.
        EXPECT_NEAR(peak().powerDb, -45 + 20 * std::log10(1 + 0.1 * 18.76), 0.3);

        sim::setup().fibre.reflections[0].returnLossDb = -5;
        require(spot ? scanSpot() : scan());
        EXPECT_EQ(overflow, 1);
    }
}

TEST(LongRangeScan, RefusesWhatCannotWorkBeforeTheLaserMoves)
{
    prepare();
    // A good scan comes first so that the record is loaded, and the first refusal has to unload
    // it.
    require(scan());
    sim::clearJournal();

    expectNoMovement(scan(NAN), -3, "can't sweep");
    expectNoMovement(scan(-1550), -3, "can't sweep");
    expectNoMovement(scan(1547, NAN), -3, "A device can't be");
    expectNoMovement(scanSpot(1547, 1000, INFINITY), -3, "can't");
    expectNoMovement(scanSpot(1547, 1000, 0), -3, "too short");
    // The whole stretch around the position has to fit, not just its centre: 4150 m is refused
    // although the trace reaches to about 4160 m.
    for (const float positionM : {50.0F, -50.0F, 4150.0F, 1e9F, NAN})
        expectNoMovement(scanSpot(1547, positionM), -3, "does not lie within the trace");

    setMagicNumbers(1, 0, 1);
    expectNoMovement(scanSpot(), -3, "correction factor");
    setMagicNumbers(1, 1, 1);
    // The segment word is 2^22 x 12.5 / delay and has two bytes. 400 ns give 131072 and 800 ns
    // give 65536, one too many, whereas 1000 ns give 52428.
    for (const float triggerDelayNs : {400.0F, 800.0F}) {
        CfgSetTriggerDelay(triggerDelayNs);
        expectNoMovement(scanSpot(), -3, "segment word");
    }
    CfgSetTriggerDelay(1000);

    expectNoMovement(acqZyrMeas_sgl(0, 1547, 1548, WYX_REFLECTION, WYX_ACQUIRE_LONG_RANGE,
                                    &wavelengthCalFailed, &overflow),
                     -2, "in long-range mode");
    require(SetToLongRangeMode());
    expectNoMovement(ZYRSDK_Acquire(0, 1547, 1548, &wavelengthCalFailed, &overflow), -2, "in standard mode");

    // The curves stay empty from here on, and the point count stays too large once it is set. The
    // messages that follow therefore also fix the order of the checks: sweep rate, then storage,
    // then calibration.
    wyx::setCalCurves({}, {});
    expectNoMovement(scan(), -2, "not calibrated");
    expectNoMovement(scanSpot(), -2, "not calibrated");
    // Only the full scan is held to this limit; a spot scan runs with four times as many points.
    wyx::setLongRangePoints(4194304);
    expectNoMovement(scan(), -2, "does not fit the storage");
    wyx::profile().extendedSweepRateNmPerS = 0;
    expectNoMovement(scan(), -2, "allow no long-range scan");
}

TEST(LongRangeScan, ALostTransferLeavesNoWrongTraceAndStandardMode)
{
    prepare();
    wyx::setLongRangePoints(16384);
    const std::uint32_t standardTrigger = sim::peekRegister(0x4130);
    const std::function<int()> scans[] = {[] { return scan(); }, [] { return scanSpot(1547, 1500, 0.001); }};
    for (const auto& anyScan : scans) {
        require(anyScan());
        const Peak good = peak();
        sim::clearJournal();
        // A second scan is counted, not the first, so that the number of transfers is that of a
        // scan repeated in a settled state, as in the loop below.
        require(anyScan());
        const std::size_t transfers = sim::journal().transfers;
        // Every third transfer is lost in turn. A scan may get over the loss, but then its peak
        // must be right; otherwise it has to report failure and leave no loaded record.
        for (std::size_t skipped = 0; skipped < transfers; skipped += 3) {
            SCOPED_TRACE(skipped);
            sim::failTransfer(skipped, sim::Fault::error);
            const int status = anyScan();
            sim::clearFaults();

            EXPECT_EQ(record().isLoaded(), status == 0);
            if (status == 0) {
                EXPECT_EQ(peak().index, good.index);
                EXPECT_NEAR(peak().heightDb, good.heightDb, 0.1);
            }
            EXPECT_EQ(sim::peekRegister(0x4130), standardTrigger);
            EXPECT_EQ(CfgGetScanMode(), WYX_SCAN_MODE_STANDARD);
            // The next scan must work without any help, and it gives the following round the same
            // start.
            require(anyScan());
        }
    }
}

// An alignment check or a calibration can fail on its way back into this mode, where the host left it.
TEST(LongRangeMode, TheNextScanFinishesAChangeToItThatFailed)
{
    prepare();
    setFreqFilterFlag(1);
    SetDutLength(reflectorM);
    int status = KV_FAILED;
    // The fault moves on by three transfers until it lies behind the last one of the change, which
    // then succeeds and ends the loop.
    for (std::size_t skipped = 0; status != KV_OK; skipped += 3) {
        SCOPED_TRACE(skipped);
        require(SetToStandardMode());
        sim::failTransfer(skipped, sim::Fault::error);
        status = SetToLongRangeMode();
        sim::clearFaults();

        const int scanStatus = acqZyrMeas_sgl(0, 1547, 1547.01F, WYX_REFLECTION, WYX_ACQUIRE_LONG_RANGE,
                                              &wavelengthCalFailed, &overflow);
        // After a failed change the scan may either complete it or refuse. If it reports success,
        // or the change did, the level must be right, which a half-made change would spoil.
        if (scanStatus == KV_OK || status == KV_OK)
            ASSERT_NEAR(peak().powerDb, -45, 0.3);
        else
            ASSERT_TRUE(failsWith(scanStatus, -2, HasSubstr("in long-range mode")));
    }
}

TEST(LongRangeMode, StaysWholeWhenTheChangeBackFails)
{
    prepare();
    setFreqFilterFlag(1);
    SetDutLength(reflectorM);
    for (std::size_t skipped = 0;; skipped += 3) {
        SCOPED_TRACE(skipped);
        require(SetToLongRangeMode());
        sim::failTransfer(skipped, sim::Fault::error);
        // Once the fault lies beyond the transfers of the change back, that change succeeds and
        // the loop ends. Until then the instrument has to go on scanning in long-range mode as if
        // nothing had been asked.
        if (SetToStandardMode() == KV_OK)
            break;

        ASSERT_TRUE(succeeds(acqZyrMeas_sgl(0, 1547, 1547.01F, WYX_REFLECTION, WYX_ACQUIRE_LONG_RANGE,
                                            &wavelengthCalFailed, &overflow)));
        ASSERT_NEAR(peak().powerDb, -45, 0.3);
    }
}

TEST(LongRangeMode, GivesWayToTheScanOfTheAlignmentCheckAndOfCalibration)
{
    prepareToScan({.fibre = {.reflections = {{.positionM = 4.5, .returnLossDb = -60}}}});
    wyx::calRecord().endNm = 1546.3F;
    require(SetToLongRangeMode());
    // The check runs a standard scan of its own into record 5, so this trigger setting has to be
    // put back afterwards.
    const std::uint32_t longRangeTrigger = sim::peekRegister(0x4130);

    std::uint8_t aligned = 0;
    ASSERT_TRUE(succeeds(CheckAlignment(&aligned)));
    EXPECT_NEAR(strongestPeak(*wyx::getZyrMeas(5)).positionM, 4.5, 0.001);
    EXPECT_EQ(sim::peekRegister(0x4130), longRangeTrigger);
}

TEST(ExtendedSpotScan, InRealTimeShowsTheReflectorOnItsCurve)
{
    prepare();
    setFreqFilterFlag(1);
    require(SetToLongRangeMode());
    std::vector<float> x(2048);
    std::vector<float> y(2048);
    for (const std::uint8_t keepSetup : {0, 1}) {
        SCOPED_TRACE(+keepSetup);
        // The reflector drops to -50 dB for the second call, so a curve left over from the first
        // would be noticed.
        const double returnLossDb = -45 - 5 * keepSetup;
        sim::setup().fibre.reflections[0].returnLossDb = returnLossDb;
        float stepNs = 0;
        std::uint32_t subCurves = 0;
        std::uint32_t points = 0;
        ASSERT_TRUE(succeeds(ZYR_SpotScan_RealTime(
            keepSetup, 1, 1547, static_cast<float>(1547 + 0.9 * spanNm), reflectorM + 20, WYX_UNIT_M,
            WYX_GRAPH_AMPLITUDE_DB, WYX_DOMAIN_TIME, 0, WYX_UNIT_M, 1, reflectorM - 5, 20, x.data(), y.data(),
            &stepNs, &subCurves, &points, &overflow)));
        ASSERT_NEAR(points, 20 / sampleM, 2);

        // The peak spreads over several samples, so their linear powers are added; the highest one
        // alone would read too low.
        double power = 0;
        for (std::uint32_t i = 0; i < points; ++i)
            power += std::pow(10, y[i] / 10);
        EXPECT_NEAR(10 * std::log10(power), returnLossDb, 0.3);
        EXPECT_NEAR(x[std::max_element(y.begin(), y.begin() + points) - y.begin()], reflectorM, sampleM);
    }
}

TEST(ExtendedSpotScan, SetsTheSignalProcessorUpAndTakesItsTuning)
{
    prepare();
    require(scanSpot());
    const double plainDb = peak().heightDb;
    const double plainStepNs = record().header.timeStepNs;
    // Both copies of the step are one float, which data files widen to the double that they store.
    const auto isSingle = [](double value) { return double{static_cast<float>(value)} == value; };
    EXPECT_TRUE(isSingle(plainStepNs)) << plainStepNs;

    setSpDelay(200);
    // The second number divides the trace, and 2 lowers it by 6.02 dB. The third stretches the
    // time step by 1.5.
    setMagicNumbers(7, 2, 1.5);
    sim::clearJournal();
    require(scanSpot());
    EXPECT_NEAR(peak().heightDb, plainDb - 6.02, 0.01);
    EXPECT_TRUE(isSingle(record().header.timeStepNs)) << record().header.timeStepNs;
    EXPECT_FLOAT_EQ(record().header.timeStep(), 1.5F * static_cast<float>(plainStepNs));

    // 1520 m lie at 15232.5 ns, in segment 1218; the word is 2^22 x 12.5 / 1000.
    const Texts commands = takeCommands();
    // Words go out low byte first: segment 1218 is 04C2, and 52428 is CCCC. C8 is the delay of 200
    // set above. The search wants these commands in this order with nothing between them.
    const Texts setUp{
        "4233=01",         "4238=C8",         "4351=08",         "423C=0C", "423D=DA 423E=00",
        "4236=C2 4237=04", "4234=CC 4235=CC", "423A=00 423B=80", "4028=01", "4330=34 4331=1F 4332=00 4333=00",
        "4230=01"};
    EXPECT_TRUE(std::search(commands.begin(), commands.end(), setUp.begin(), setUp.end()) != commands.end())
        << PrintToString(commands);
}

TEST(ExtendedSpotScan, SweepsForAsLongAsItSamples)
{
    prepare();
    wyx::setLongRangePoints(16777216); // 1.613 nm, which is more than the least that the laser sweeps
    // An answer that never reports the end makes the scan time out after the sweep range has been
    // sent, which spares the test a scan of this size.
    sim::overrideLaserReply("SCAN", "?");
    // At 1544 nm, 1.61 nm are a little more than those points, so the scan takes twice as many.
    for (const auto& [widthNm, stop] :
         {std::pair{1.5, "STOP 1545.6"}, {1.61, "STOP 1547.2"}, {3.3, "STOP 1550.4"}}) {
        sim::clearJournal();
        EXPECT_TRUE(failsWith(scanSpot(1544, reflectorM, widthNm), -2, HasSubstr("Timed out")));
        EXPECT_THAT(sim::journal().laserTexts, Contains(StartsWith(stop)));
        EXPECT_THAT(sim::journal().laserTexts.back(), StartsWith("WAV")) << "the laser is reset";
    }
}

TEST(ExtendedSpotScan, NeedsAnFpgaThatHasIt)
{
    prepare({.fpgaVersion = {3, 1, 3}});
    expectNoMovement(scanSpot(), -2, "too old");
}

} // namespace
