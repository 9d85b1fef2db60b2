/*
 * Runs full scans against the simulator and checks peak place and level, the header, the result
 * flags, the window, dispersion compensation, phase noise correction and the refusals. Most tests
 * call prepareToScan with a fibre and a laser, change flags or the profile, scan into slot 0
 * through the helpers, and measure the record with strongestPeak or skirtDb. Simulator, profile,
 * flags and record are shared, so settings must come after prepareToScan and results must be read
 * before the next scan.
 */
#include "instrument/control/profile/ProfileRecord.hpp"
#include "instrument/measurement/scan/AuxCorrection.hpp"
#include "tests/instrument/measurement/Scanning.hpp"

#include <wyx/settings.h>

#include <complex>
#include <numbers>

namespace {

using namespace test;
using testing::HasSubstr;

// At the simulator's 400 ns these 1.3 nm are 65536 samples, 0.61 mm of fibre apart.
constexpr float startNm = 1548;
constexpr float spanNm = 1.3F;
constexpr std::uint32_t samples = 65536;
constexpr double stepNs = 400.0 / samples;
constexpr double metresPerNs = lightSpeed * 1e-9 / 3;

// Both start at 9, which is neither of the values that the tests expect, so a flag that a scan
// leaves unwritten is noticed.
struct Flags {
    std::uint8_t wavelengthCalFailed = 9;
    std::uint8_t overflow = 9;
};

// For tests that expect a refusal or care about the status alone: it is returned as it is and the
// flags are dropped.
int tryScan(std::uint8_t slot = 0, std::uint8_t mode = WYX_ACQUIRE_STANDARD, float widthNm = spanNm)
{
    Flags flags;
    return acqZyrMeas_sgl(slot, startNm, startNm + widthNm, WYX_REFLECTION, mode, &flags.wavelengthCalFailed,
                          &flags.overflow);
}

// Demands success, so a test that then finds a flag set also shows that the flag does not turn the
// scan into a failure.
Flags scanFrom(float fromNm, std::uint8_t type = WYX_REFLECTION, std::uint8_t mode = WYX_ACQUIRE_STANDARD)
{
    Flags flags;
    require(
        acqZyrMeas_sgl(0, fromNm, fromNm + spanNm, type, mode, &flags.wavelengthCalFailed, &flags.overflow));
    return flags;
}

wyx::ZyrMeas& record()
{
    return *wyx::getZyrMeas(0);
}

Peak scanPeak(std::uint8_t mode = WYX_ACQUIRE_STANDARD)
{
    require(tryScan(0, mode));
    return strongestPeak(record());
}

/// Where a reflection falls on this point exactly, and so has no side lobes.
double positionOfPoint(double index)
{
    // The trace begins 22 ns before zero delay. Point 9000 is at 54.93 ns, so 32.93 ns from zero,
    // which is 3.29 m.
    return (index * stepNs - 22) * metresPerNs;
}

sim::Fibre reflectorAtPoint(double index, double returnLossDb = -30)
{
    return {.reflections = {{positionOfPoint(index), returnLossDb}}};
}

/// The power of the points from `nearest` to `farthest` on both sides of a point, against that point's.
double skirtDb(std::uint32_t index, std::uint32_t nearest, std::uint32_t farthest)
{
    // The indices are unsigned, so `farthest` must not exceed `index`, and index + farthest must
    // lie within the trace. `nearest` must be at least 1, or the point itself would be counted
    // twice.
    const wyx::ConstTraces traces = record().traces();
    double sum = 0;
    for (std::uint32_t distance = nearest; distance <= farthest; ++distance)
        sum += traces.power(index - distance) + traces.power(index + distance);
    return 10 * std::log10(sum / traces.power(index));
}

TEST(StandardScan, ReadsAReflectionAtItsPlaceAndLevel)
{
    // The detectors differ by several dB across the band, so a curve read at the wrong place would show.
    prepareToScan({.laser = {.wavelengthErrorNm = 0.1}, .optics = {.p = {1, 0.04, 0}, .s = {0.7, -0.05, 0}}});
    const struct {
        float fromNm;
        double positionM, returnLossDb, angleRad;
        std::uint8_t gainStep;
    } cases[] = {{1545, 3.3, -30, 0, 0},
                 {1548, 0.2, -45, std::numbers::pi / 2, 2},
                 {1553.5F, 16.9, -65, 0.4, 4},
                 {1553.5F, 8, -50, 1.3, 1}};

    for (const auto& c : cases) {
        SCOPED_TRACE(c.positionM);
        // Swaps the fibre alone; the calibration made by prepareToScan must serve all the bands
        // and gain steps that follow.
        sim::connect({.reflections = {{c.positionM, c.returnLossDb, {c.angleRad, 0.7}}}});
        setGainVectIndex(c.gainStep);
        const Flags flags = scanFrom(c.fromNm);
        EXPECT_EQ(flags.wavelengthCalFailed, 0);
        EXPECT_EQ(flags.overflow, 0);

        const Peak peak = strongestPeak(record());
        EXPECT_NEAR(peak.positionM, c.positionM, stepNs * metresPerNs);
        EXPECT_NEAR(peak.powerDb, c.returnLossDb, 0.03);
        // The angle splits the power between the detectors: 0 puts all of it in P, π/2 all in S,
        // and 0.4 rad leaves S a share of sin² 0.4 = 0.15.
        const double shareOfS = record().traces().s.power(peak.index) / record().traces().power(peak.index);
        EXPECT_NEAR(shareOfS, std::pow(std::sin(c.angleRad), 2), 0.01);
    }
}

TEST(StandardScan, FillsTheHeaderAfresh)
{
    // Differs from the 22 ns of reflection, so the time origin checked further down shows which
    // delay the scan type selected.
    prepareToScan({.eeprom = {{"Transmission Delay (ns)", "31"}}});
    wyx::calRecord().time = {.wYear = 2024, .wMonth = 3, .wDay = 14};
    // Leftovers of an earlier measurement, which the scan must clear.
    record().header.fileName = record().header.descriptor = "earlier";
    setGroupIndex(1.468F);
    setGainVectIndex(3);

    scanFrom(startNm);
    // The reference stays good for the later scans of this test, since they refill the same record
    // in place.
    const wyx::MeasHeader& header = record().header;
    EXPECT_TRUE(record().isLoaded());
    EXPECT_EQ(record().valueCount(), samples);
    EXPECT_NEAR(header.startFrequencyGhz, lightSpeed / startNm, 0.02);
    EXPECT_EQ(header.frequencyStepGhz, 0.0025);
    // Exact comparison is possible for the time step because 65536 is a power of two, so the
    // division 400 / 65536 does not round.
    EXPECT_EQ(header.timeStepNs, stepNs);
    EXPECT_EQ(header.timeOriginNs, -22);
    // Zero delay is at 22 / stepNs = 3604.48 points.
    EXPECT_EQ(header.zeroDelayIndex, 3604);
    EXPECT_EQ(header.gainDb, 18U);
    EXPECT_EQ(header.groupIndex, 1.468F);
    EXPECT_EQ(header.sweepRate, CfgGetSweepRate());
    EXPECT_EQ(header.calibrationTime, wyx::calRecord().time);
    EXPECT_NE(header.acquisitionTime.wYear, 0);
    EXPECT_EQ(header.fileName + header.descriptor, "");

    scanFrom(startNm, WYX_TRANSMISSION);
    EXPECT_EQ(header.type, WYX_TRANSMISSION);
    EXPECT_EQ(header.timeOriginNs, -31);

    sim::clearJournal();
    // This mode succeeds without a single command and leaves a record that is loaded but empty.
    // Code that needs data must therefore look at valueCount() as well as isLoaded().
    scanFrom(startNm, WYX_REFLECTION, 4);
    EXPECT_EQ(takeCommands(), Texts{});
    EXPECT_TRUE(record().isLoaded());
    EXPECT_EQ(record().valueCount(), 0U);
    EXPECT_EQ(header.frequencyStepGhz, 0);
    EXPECT_EQ(header.zeroDelayIndex, INT32_MIN);
}

TEST(StandardScan, FlagsClippingAndAMissedGasCellLine)
{
    prepareToScan({.fibre = reflectorAtPoint(9000)});
    setGainVectIndex(4);
    EXPECT_EQ(scanFrom(startNm).overflow, 1);
    setGainVectIndex(0);
    EXPECT_EQ(scanFrom(startNm).overflow, 0);

    require(SetMUX(0));
    EXPECT_EQ(scanFrom(startNm).wavelengthCalFailed, 1);
}

TEST(StandardScan, TheWindowLowersSideLobesAndOnlyInTheCorrectedMode)
{
    // Halfway between two points the side lobes are at their strongest, which gives the window
    // something to lower.
    prepareToScan({.fibre = reflectorAtPoint(9000.5)});
    const Peak plain = scanPeak();
    const double plainSkirtDb = skirtDb(plain.index, 10, 100);

    setFreqFilterFlag(1);
    const Peak windowed = scanPeak();
    EXPECT_TRUE(record().header.frequencyWindowApplied);
    EXPECT_NEAR(windowed.powerDb, -30, 0.02);
    EXPECT_LT(skirtDb(windowed.index, 10, 100), plainSkirtDb - 35);

    // The uncorrected mode does not divide by the number of samples, so heights are 20
    // log10(65536) = 96.3 dB greater. It is compared with the plain scan because it ignores the
    // window flag, which is still set.
    EXPECT_NEAR(scanPeak(WYX_ACQUIRE_STANDARD_UNCORRECTED).heightDb,
                plain.heightDb + 20 * std::log10(samples), 0.01);
    EXPECT_FALSE(record().header.frequencyWindowApplied);
}

TEST(StandardScan, CompensationRestoresAPeakThatDispersionSmears)
{
    for (const double fsPerGhz : {400.0, -400.0}) {
        // Half the sweep is 32768 / 400 = 81.92 GHz. Starting that far above the frequency of 1550
        // nm, at about 1549.34 nm, puts 1550 nm in the middle.
        SCOPED_TRACE(fsPerGhz);
        // The sweep's middle is the band's, where the simulator's delays are as stated.
        const auto fromNm = static_cast<float>(lightSpeed / (lightSpeed / 1550 + samples / 2.0 / 400));
        sim::Fibre fibre = reflectorAtPoint(9000);
        // Gives P cos² 30° = 0.75 of the power and S 0.25, hence the ratio of 3 below.
        fibre.reflections[0].polarisation.angleRad = std::numbers::pi / 6;
        prepareToScan({.optics = {.dispersionFsPerGhz = fsPerGhz}, .fibre = fibre});

        scanFrom(fromNm);
        EXPECT_EQ(strongestPeak(record()).index, 9000U);
        EXPECT_NEAR(strongestPeak(record()).heightDb, -30, 0.02);

        // The peak is as sharp as before apart from the missing scale, so this mode still
        // compensates the dispersion.
        scanFrom(fromNm, WYX_REFLECTION, WYX_ACQUIRE_STANDARD_UNCORRECTED);
        EXPECT_NEAR(strongestPeak(record()).heightDb, -30 + 20 * std::log10(samples), 0.02);
        EXPECT_NEAR(record().traces().p.power(9000) / record().traces().s.power(9000), 3, 0.02);

        // 164 GHz at 400 fs/GHz spread it over 11 points.
        CfgSetInternalDispersion(0);
        // The second turn of the loop relies on prepareToScan to undo the zero dispersion.
        scanFrom(fromNm);
        EXPECT_LT(strongestPeak(record()).heightDb, -37);
    }
}

/// Phase noise grows with the delay, so the scale factor is the delay over the auxiliary one: 10 for each
/// microsecond.
sim::Setup noisyLaser(double reflectorPoint)
{
    return {.laser = {.frequencyNoiseMhz = 0.3, .noiseSpreadNs = 5},
            .fibre = reflectorAtPoint(reflectorPoint, -25),
            .eeprom = {{"sfCoeff1", "10"}}};
}

TEST(PhaseNoiseCorrection, RestoresASmearedPeak)
{
    constexpr std::uint32_t point = 26000; // 159 ns, so the noise is 0.3 rad
    prepareToScan(noisyLaser(point));
    for (const std::uint8_t window : {0, 1}) {
        SCOPED_TRACE(+window);
        setFreqFilterFlag(window);
        SetSensingFlag(1);
        scanPeak();
        // The noise of 0.3 rad puts about 0.09 of the peak's power into the skirt, or -10.5 dB.
        // The 2000 points on either side still fit: 28000 is below the 32768 points of half the
        // sweep.
        const double smearedDb = skirtDb(point, 5, 2000);
        EXPECT_GT(smearedDb, -12);

        // What is left is of second order: half the square of the noise.
        SetSensingFlag(0);
        EXPECT_EQ(scanPeak().index, point);
        EXPECT_LT(skirtDb(point, 5, 2000), smearedDb - 11);
        // It knows the square of the error that it took out, which it adds to the power of every point.
        const double noiseRad = 2 * std::numbers::pi * point * stepNs * 1e-9 * 0.3e6;
        EXPECT_NEAR(wyx::correctedPhaseErrorPowerAt(point * stepNs), noiseRad * noiseRad, 0.002);
    }
}

TEST(PhaseNoiseCorrection, RefusesASliceOutsideTheSpectrum)
{
    prepareToScan(noisyLaser(9000));
    // The slice is centred on its delay: 10 ± 15 ns starts at -5 ns, 390 ± 15 ends at 405, beyond
    // the 400 ns, and 100 ± 150 starts at -50. Empty, negative and huge slices must be refused as
    // well.
    const struct {
        float delayNs, widthNs;
    } slices[] = {{10, 30}, {390, 30}, {100, 300}, {100, 0}, {100, -30}, {1e30F, 30}};
    for (const auto& slice : slices) {
        wyx::profile().auxDelayNs = slice.delayNs;
        wyx::profile().auxTimeSliceWidthNs = slice.widthNs;
        EXPECT_TRUE(failsWith(tryScan(), -2, HasSubstr("auxiliary slice")))
            << slice.delayNs << " " << slice.widthNs;
        EXPECT_FALSE(record().isLoaded());
    }
}

TEST(FindZyrScaleFactors, GivesATermThatFitsTheSideBandsByTheRatioOfTheDelays)
{
    constexpr std::uint32_t point = 8192; // 50 ns, half the auxiliary delay
    for (const double fsPerGhz : {0.0, 5.0}) {
        sim::Setup setup = noisyLaser(point);
        setup.optics.dispersionFsPerGhz = fsPerGhz;
        prepareToScan(setup);
        // Set beforehand so that the check below shows the call clearing it.
        record().header.frequencyWindowApplied = true;

        // Both buffers belong to the caller and hold `samples` floats: `half` real parts first,
        // then as many imaginary parts, so value i is the pair at i and half + i.
        std::vector<float> trace(samples);
        std::vector<float> term(samples);
        std::uint32_t half = 0;
        float timeStepNs = 0;
        const auto find = [&] {
            return FindZyrScaleFactors(startNm, startNm + spanNm, &half, trace.data(), term.data(),
                                       &timeStepNs);
        };
        ASSERT_TRUE(succeeds(find()));
        ASSERT_EQ(half, samples / 2);
        EXPECT_EQ(timeStepNs, stepNs);
        EXPECT_TRUE(record().isLoaded());
        EXPECT_FALSE(record().header.frequencyWindowApplied);
        EXPECT_TRUE(std::ranges::equal(trace, record().sArray()));

        std::complex<double> product;
        double termPower = 0;
        // Fits the term to the trace by least squares over a stretch of side band away from the
        // peak itself. The quotient is the factor by which the term must be multiplied: 10 per
        // microsecond times 0.05 µs gives 0.5.
        for (std::uint32_t i = point + 450; i < point + 800; ++i) {
            const std::complex<double> value(term[i], term[half + i]);
            product += std::complex<double>(trace[i], trace[half + i]) * std::conj(value);
            termPower += std::norm(value);
        }
        EXPECT_LT(std::abs(product / termPower - 0.5), 0.02) << product / termPower;

        wyx::profile().auxTimeSliceWidthNs = 2; // 512 points, all of which the high-pass would clear
        EXPECT_TRUE(failsWith(find(), -2, HasSubstr("too narrow")));
        // After a failure the count is 0, so a caller that loops up to it reads nothing from the
        // buffers.
        EXPECT_EQ(half, 0U);
        EXPECT_FALSE(record().isLoaded());
    }
}

TEST(StandardScan, RefusesWhatCannotSucceedBeforeTheLaserMoves)
{
    // The order matters here: each step removes one reason for refusal, so that the next one can
    // show. This call has to come before the simulator is set up.
    EXPECT_TRUE(failsWith(tryScan(), -2, "no measurement loaded"));
    sim::setUp(narrowBand());
    initialise();
    sim::clearJournal();

    EXPECT_TRUE(failsWith(tryScan(), -2, "The instrument is not calibrated."));
    calibrateIdeally(1545, 524288);
    EXPECT_TRUE(failsWith(tryScan(6), -2, "no measurement loaded"));
    EXPECT_TRUE(failsWith(tryScan(0, WYX_ACQUIRE_STANDARD, 0), -3, HasSubstr("holds no sample")));
    EXPECT_EQ(tryScan(0, WYX_ACQUIRE_STANDARD, NAN), -3);

    // The configuration of the moment does not make the storage any larger.
    wyx::profile().maxRawMeasCount *= 4;
    EXPECT_TRUE(failsWith(tryScan(0, WYX_ACQUIRE_STANDARD, 20), -2, HasSubstr("does not fit the storage")));
    // Covers everything since clearJournal, so neither the refusals nor calibrateIdeally may send
    // a command.
    EXPECT_EQ(takeCommands(), Texts{});
}

TEST(StandardScan, AFailedSweepEmptiesTheSlotAndTheNextScanIsGood)
{
    prepareToScan({.fibre = reflectorAtPoint(9000)});
    // Fills the slot with a good measurement first, which the failing scan must not leave behind
    // as if it were the new one.
    scanPeak();

    constexpr std::uint8_t announceReadOut = 0x0D;
    // Lets one read-out through and fails the second, so the sweep breaks off with part of its
    // data already fetched.
    sim::failCommand(announceReadOut, sim::usbTimeOutStatus, 1);
    EXPECT_TRUE(failsWith(tryScan(), -1, testing::EndsWith("acquiring data failed")));
    EXPECT_FALSE(record().isLoaded());
    EXPECT_EQ(record().valueCount(), 0U);

    EXPECT_NEAR(scanPeak().heightDb, -30, 0.02);
}

TEST(StandardScan, KeepsItsCalibrationWhenTheDecimationChanges)
{
    sim::setUp(narrowBand({.optics = {.triggerDelayNs = 800, .p = {1, 0.04, 0}, .s = {1, 0.04, 0}},
                           .fibre = {.reflections = {{1, -40}}}}));
    initialise();
    calibrateIdeally(1545, 1048576);
    std::uint8_t changed = 0;
    // Must follow the calibration, since the point is that curves taken at one decimation still
    // serve at another. Both outputs go to the same variable because neither is looked at.
    require(SetInstrumentDeciCfg(1, 0, 0, &changed, &changed));

    scanFrom(1553);
    const Peak peak = strongestPeak(record());
    EXPECT_EQ(record().header.timeStepNs, stepNs);
    EXPECT_NEAR(peak.positionM, 1, stepNs * metresPerNs);
    EXPECT_NEAR(peak.powerDb, -40, 0.07); // 0.04 dB are for a filter that the simulator lacks
}

} // namespace
