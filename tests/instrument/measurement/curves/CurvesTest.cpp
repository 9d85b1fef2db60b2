/*
 * Computes graphs from hand-made traces whose right answers follow from simple formulas. The
 * fixture binds small storage and loads a dark trace into slot 0; a test then sets the power or
 * phase of chosen samples and asks for a graph over a range of them. The time domain shows samples
 * as they lie, filtered or decimated on request, and the frequency domain transforms the range.
 * The tests of the frequency window and of phase tracking work on plain arrays and need no trace.
 */
#include "instrument/measurement/record/FrequencyWindow.hpp"
#include "tests/instrument/measurement/curves/HandMadeTraces.hpp"
#include "tests/support/Failures.hpp"

#include <wyx/settings.h>

namespace {

using namespace test;
using testing::Each;
using testing::FloatNear;
using testing::HasSubstr;

constexpr std::uint32_t points = 16384;
constexpr double stepNs = 0.002;
// 1 / 0.002 ns = 500 GHz, the width of the sweep behind the trace.
constexpr double sweepGhz = 1 / stepNs;
// Sample 1000 lies at delay 0, so sample 3000 is 2000 steps after it.
constexpr int zeroDelay = 1000;
// Turns power per point into power per mm, by the length in mm that one point covers.
const double perMmDb = -10 * std::log10(stepNs * metresPerDelayNs * 1000);

class Curves : public testing::Test {
protected:
    // The comma makes sure that the slots have storage before a trace is loaded. The arrays keep
    // real parts and then imaginary parts, hence two values a point.
    wyx::ZyrMeas& record = (bindSmallSlots(2 * points), loadDarkTrace(0, points, stepNs, zeroDelay));
};

TEST_F(Curves, ShowThePowerInEachForm)
{
    setLevel(record, 0, points, -90);
    setLevel(record, 0, 1, 0); // the detectors' offset
    setLevel(record, 50, 51, -60);

    const Graph perPoint = graphOf(WYX_GRAPH_AMPLITUDE_DB, {0, 100});
    ASSERT_TRUE(succeeds(perPoint.status));
    // Sample 0 holds the offset, so the graph has to show the level of its neighbour there.
    EXPECT_NEAR(perPoint.y[0], -90, 1e-4);
    EXPECT_NEAR(perPoint.y[50], -60, 1e-4);

    const Graph amplitude = graphOf(WYX_GRAPH_AMPLITUDE, {50, 100});
    EXPECT_NEAR(amplitude.y[0], -60 + perMmDb, 1e-4);
    EXPECT_EQ(amplitude.meanValid, 1U);
    // The mean is taken of the powers and not of their dB: (1e-6 + 99 * 1e-9) / 100 is -79.6 dB,
    // before the change to mm.
    EXPECT_NEAR(amplitude.mean, 10 * std::log10((1e-6 + 99e-9) / 100) + perMmDb, 1e-4);
    EXPECT_FLOAT_EQ(amplitude.xStep, stepNs);

    const Graph linear = graphOf(WYX_GRAPH_LINEAR_AMPLITUDE, {0, 100});
    EXPECT_NEAR(10 * std::log10(linear.y[50]), -60 + perMmDb, 1e-4);
    EXPECT_EQ(linear.y[0], linear.y[1]);
    EXPECT_EQ(linear.meanValid, 0U);

    const Graph states = graphOf(WYX_GRAPH_POLARIZATION_STATES, {0, 100});
    // Three curves of 100 points lie one after the other: the sum, then S with 80 % of the power
    // and P with 20 %.
    ASSERT_EQ(states.y.size(), 300U);
    for (const auto& [first, share] : {std::pair{0, 1.0}, {100, 0.8}, {200, 0.2}}) {
        EXPECT_NEAR(states.y[first], -90 + perMmDb + 10 * std::log10(share), 1e-4);
        EXPECT_NEAR(states.y[first + 50], -60 + perMmDb + 10 * std::log10(share), 1e-4);
    }
}

TEST_F(Curves, TheTimeFilterSeesBeyondACloseUp)
{
    setLevel(record, 0, points, -90);
    setLevel(record, 1050, 1051, -60);
    setLevel(record, 1130, 1131, -20); // within the filter's data, but outside the close-up
    // A width of 5.5 steps averages five samples, and the half step keeps rounding from changing
    // that number.
    const GraphOptions fiveSamples{.filterWidthNs = 5.5 * stepNs};

    const Graph graph = graphOf(WYX_GRAPH_AMPLITUDE_DB, {1000, 100}, fiveSamples);
    ASSERT_EQ(graph.y.size(), 100U);
    // Five points share the peak, two on either side of it: (1e-6 + 4 * 1e-9) / 5 is -67 dB.
    for (int i = 0; i < 100; ++i)
        EXPECT_NEAR(graph.y[i], std::abs(i - 50) <= 2 ? 10 * std::log10(1.004e-6 / 5) : -90, 1e-3) << i;
    // Filtering moves power but doesn't change its sum, so the mean is that of the plain samples.
    EXPECT_NEAR(graph.mean, 10 * std::log10((1e-6 + 99e-9) / 100), 1e-3);
    // Point 248 is point 48 of the third curve, P.
    EXPECT_NEAR(graphOf(WYX_GRAPH_POLARIZATION_STATES, {1000, 100}, fiveSamples).y[248],
                graph.y[48] + perMmDb + 10 * std::log10(0.2), 1e-3);

    // With the flag cleared, the width in the options has no effect.
    setTimeFilterFlag(0);
    EXPECT_NEAR(graphOf(WYX_GRAPH_AMPLITUDE_DB, {1000, 100}, fiveSamples).y[50], -60, 1e-3);
}

TEST_F(Curves, DecimationKeepsThePowerAndItsPlace)
{
    setLevel(record, 0, points, -120);
    setLevel(record, 5000, 5001, -40);
    ASSERT_EQ(setDecimationSize(3000), 0);
    // The size is rounded down to a power of two.
    ASSERT_EQ(getDecimationSize(), 2048U);

    const Graph graph = graphOf(WYX_GRAPH_AMPLITUDE_DB, {100, 8192}, {.decimate = 1});
    ASSERT_EQ(graph.y.size(), 2048U);
    ASSERT_EQ(graph.x.size(), 2048U);
    // The first and last samples both stay, so 8191 steps are spread over 2047, about 4.0015 each.
    const double ratio = 8191.0 / 2047;
    const auto peak = std::ranges::max_element(graph.y) - graph.y.begin();
    // The peak's power is averaged over one new step: -40 - 6.02 dB.
    EXPECT_NEAR(graph.y[peak], -40 - 10 * std::log10(ratio), 1e-3);
    // Sample 5000 is 4000 steps after zero delay, and may be off by at most half a new step.
    EXPECT_NEAR(graph.x[peak], 4000 * stepNs * metresPerDelayNs, ratio * stepNs * metresPerDelayNs / 2);
    EXPECT_FLOAT_EQ(graph.xStep, stepNs * ratio);

    // 2000 points are fewer than the decimation size, so they stay as they are.
    EXPECT_EQ(graphOf(WYX_GRAPH_AMPLITUDE, {100, 2000}, {.decimate = 1}).y.size(), 2000U);
}

TEST_F(Curves, SizesAreThoseOfTheCurves)
{
    const struct {
        uint8_t domain, graph, decimate;
        // A spectrum rounds its 5000 samples up to a power of two, 8192, unless decimation brings
        // it to 4096.
        uint32_t subCurves, points;
    } cases[] = {{0, 4, 0, 3, 5000}, {0, 0, 1, 1, 4096}, {1, 2, 0, 3, 8192}, {1, 3, 1, 1, 4096}};
    for (const auto& c : cases) {
        uint32_t subCurves = 0, count = 0;
        WyxSampleRange range{};
        ASSERT_TRUE(
            succeeds(CalcGraphDataSizes_sgl(0, c.domain, c.graph, c.decimate, 1.0005F, 5.0005F, WYX_UNIT_NS,
                                            &subCurves, &count, &range.first, &range.count)));
        // A time in ns is half of the delay: 1.0005 ns is 2.001 ns of delay or 1000.5 steps,
        // which, after the 1000 before zero delay, gives sample 2000. The end, 5.0005 ns, gives
        // 6000 and isn't included.
        EXPECT_EQ(std::tuple(range.first, range.count, subCurves, count),
                  std::tuple(2000U, 5000U, c.subCurves, c.points));
        const Graph graph = graphOf(c.graph, range, {c.domain, c.decimate});
        // A caller sizes its arrays by these numbers, so the graph must have exactly as many
        // values.
        EXPECT_EQ(graph.y.size(), subCurves * count);
        EXPECT_EQ(graph.x.size(), count);
    }
}

TEST_F(Curves, TimeAxesAreInEveryUnit)
{
    const WyxSampleRange range{3000, 10};
    // The last of the ten points is sample 3009, 2009 steps after zero delay.
    const double delayNs = 2009 * stepNs;
    // Indexed by unit; the entry for ns is a filler, as that unit doesn't go through metres.
    const double perMetre[] = {0, 1, 1 / 0.3048, 1 / 0.0254, 1000};
    for (const uint8_t type : {WYX_REFLECTION, WYX_TRANSMISSION}) {
        record.header.type = type;
        // In transmission light passes the fibre once, so the same delay means twice the length.
        // The axis in ns is halved for both types.
        const double metres = delayNs * metresPerDelayNs * (type == WYX_REFLECTION ? 1 : 2);
        for (uint8_t unit = 0; unit < 5; ++unit) {
            const double expected = unit == WYX_UNIT_NS ? delayNs / 2 : metres * perMetre[unit];
            double x[10] = {};
            uint32_t count = 0;
            ASSERT_TRUE(succeeds(calcZyrXaxis_dbl(0, 0, 0, 0, unit, &range, x, &count)));
            EXPECT_NEAR(x[9], expected, expected * (unit <= WYX_UNIT_M ? 1e-12 : 1e-7));
            EXPECT_NEAR(graphOf(0, range, {.xUnit = unit}).x[9], expected, expected * 1e-6);
        }
    }

    const LogCapture log;
    EXPECT_TRUE(failsWith(graphOf(0, range, {.xUnit = 5}).status, -1, "Internal Error."));
    EXPECT_EQ(log.texts().at(0), "Variable units has value 5 which is not less than target value 5.");
    // The frequency domain has three units, so 3 is refused there though it is valid for time.
    EXPECT_EQ(graphOf(0, range, {.domain = 1, .xUnit = 3}).status, -1);
}

TEST_F(Curves, ThePhaseDerivativeIsTheWavelengthThatAGratingReflects)
{
    const double shareOfSweep = 0.7;
    setLevel(record, 0, points, -70);
    // Each sample turns the phase by another 0.7 of a turn, which stands for light 0.7 of the way
    // down the sweep: 193500 - 350 = 193150 GHz, or 1552.12 nm.
    multiply(record, 0, points, [&](double i) { return std::polar(1.0, turn * shareOfSweep * i); });
    EXPECT_THAT(graphOf(WYX_GRAPH_PHASE_DERIVATIVE, {10, 50}).y,
                Each(FloatNear(299792458 / (193500 - shareOfSweep * sweepGhz), 3e-4)));
}

TEST_F(Curves, AReflectorHasAFlatSpectrumAndItsOwnDelay)
{
    setLevel(record, 1300, 1301, -45);
    // The transform covers 1024 samples from 1000 on, up to 2023. Sample 2010 would spoil the flat
    // spectrum if the part past the range weren't left out.
    setLevel(record, 2010, 2011, -20); // within the transform's length, but outside the range
    setDecimationSize(256);
    for (const uint8_t decimate : {0, 1}) {
        const GraphOptions options{
            .domain = WYX_DOMAIN_FREQUENCY, .decimate = decimate, .xUnit = WYX_UNIT_GHZ};
        const Graph loss = graphOf(WYX_SPECTRUM_RETURN_LOSS, {1000, 1000}, options);
        ASSERT_EQ(loss.y.size(), decimate ? 256U : 1024U);
        EXPECT_THAT(loss.y, Each(FloatNear(-45, 1e-3)));
        EXPECT_EQ(loss.x.front(), 193500);
        EXPECT_NEAR(loss.x.back(), 193500 - sweepGhz * 1023 / 1024, 0.02);

        const Graph delay = graphOf(WYX_SPECTRUM_GROUP_DELAY, {1000, 1000}, options);
        // Sample 1300 lies 300 steps or 0.6 ns after sample 1000, which is both the range's start
        // and zero delay.
        EXPECT_THAT(delay.y, Each(FloatNear(300 * stepNs, 1e-5)));
        EXPECT_NEAR(delay.mean, 300 * stepNs, 1e-5);
    }
    // Point 512 of 1024 is halfway down the sweep, at 193500 - 250 GHz.
    EXPECT_NEAR(graphOf(0, {1000, 1000}, {.domain = 1, .xUnit = WYX_UNIT_NM}).x[512], 299792458 / 193250.0,
                3e-4);
    EXPECT_NEAR(graphOf(0, {1000, 1000}, {.domain = 1, .xUnit = WYX_UNIT_THZ}).x[512], 193.25, 3e-5);
}

TEST_F(Curves, TheSpectrumRunsDownFromTheStartFrequencyWithoutTheWindow)
{
    // Light from the first quarter point of the sweep only.
    setLevel(record, 0, points, -70);
    // A quarter of a turn per sample puts all the light at a quarter of the 2048 points, 512.
    multiply(record, 0, points, [&](double i) { return std::polar(1.0, turn * 0.25 * i); });
    const GraphOptions spectrum{.domain = WYX_DOMAIN_FREQUENCY};
    const Graph plain = graphOf(WYX_SPECTRUM_RETURN_LOSS, {100, 2048}, spectrum);
    EXPECT_EQ(std::ranges::max_element(plain.y) - plain.y.begin(), 512);

    record.header.frequencyWindowApplied = true;
    // With the flag set, the spectrum is divided by the window's weight at each point. At point
    // 512 that weight is about 0.82, so the peak is -70 + 66.23 + 1.73 = -2.05 dB, where 66.23
    // comes from 2048 samples adding up in phase.
    const double weight = (0.01 + 0.99 * (1 - std::cos(turn * 512 / 2047))) / std::sqrt(1.49005);
    EXPECT_NEAR(graphOf(WYX_SPECTRUM_RETURN_LOSS, {100, 2048}, spectrum).y[512],
                -70 + 20 * std::log10(2048 / weight), 1e-3);
}

TEST(FrequencyWindow, FollowsItsFormulaAcrossBlocks)
{
    std::vector<float> a(2500, 1.0F), b(2500, 2.0F);
    wyx::applyFrequencyWindow({a, b});
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The root of 1 + 0.99² / 2 = 1.49005 is the window's effective value, and dividing by it
        // keeps the mean power.
        const double weight = (0.01 + 0.99 * (1 - std::cos(turn * i / 2499))) / std::sqrt(1.49005);
        ASSERT_NEAR(a[i], weight, 5e-7) << i;
        // Doubling is exact in floating point, so equal weights give exactly twice the value.
        ASSERT_EQ(b[i], 2 * a[i]);
    }
}

TEST_F(Curves, TheMagnitudeDifferenceComparesEqualDelays)
{
    EXPECT_TRUE(
        failsWith(graphOf(WYX_GRAPH_MAGNITUDE_DIFFERENCE, {0, 9}).status, -2, "Reference not loaded"));

    for (const int shift : {0, 7, 333, -29}) {
        // The reference is half as long and its zero delay is shifted, so that sample i matches
        // its sample i + shift.
        wyx::ZyrMeas& reference = loadDarkTrace(4, points / 2, stepNs, zeroDelay + shift);
        for (int i = 100; i < 7000; ++i) {
            // The levels change from sample to sample, so a match that is off by one would not
            // give -3 dB throughout.
            setLevel(record, i, i + 1, -83 + i % 11);
            setLevel(reference, i + shift, i + shift + 1, -80 + i % 11);
        }
        for (uint32_t first = 1000; first < 6000; first += 499)
            ASSERT_THAT(graphOf(WYX_GRAPH_MAGNITUDE_DIFFERENCE, {first, 300}, {.filterWidthNs = 0.007F}).y,
                        Each(FloatNear(-3, 1e-3)))
                << shift << " " << first;
    }
    // The last shift, -29, is still in force: sample 28 would be sample -1 of the reference, and
    // 8000 to 8299 would end at 8270, past its 8192.
    for (const WyxSampleRange range : {WyxSampleRange{28, 10}, {8000, 300}})
        EXPECT_TRUE(
            failsWith(graphOf(WYX_GRAPH_MAGNITUDE_DIFFERENCE, range).status, -3, HasSubstr("reference")));

    // Less than a sample before the reference is still its first sample.
    record.header.timeOriginNs += stepNs / 2;
    EXPECT_TRUE(succeeds(graphOf(WYX_GRAPH_MAGNITUDE_DIFFERENCE, {28, 10}).status));
}

TEST_F(Curves, RangesStayInsideTheTrace)
{
    setLevel(record, 0, points, -90);
    // The first range ends one sample past the trace. The second would wrap round to a small end
    // if the sum were taken in 32 bits.
    for (const uint8_t domain : {0, 1})
        for (const WyxSampleRange range : {WyxSampleRange{points - 9, 10}, {UINT32_MAX, 2}})
            EXPECT_TRUE(failsWith(graphOf(0, range, {domain}).status, -3, HasSubstr("past the trace")));

    // A count above the trace's length asks for the whole trace, and the first sample is then
    // ignored.
    const Graph whole = graphOf(WYX_GRAPH_AMPLITUDE, {77, points + 1});
    EXPECT_EQ(whole.range.first, 0U);
    EXPECT_EQ(whole.y.size(), points);
    EXPECT_EQ(whole.x.size(), points);

    // The transform is longer than what is left of the trace.
    EXPECT_NEAR(graphOf(0, {points - 5, 5}, {.domain = 1}).y.at(0), -90 + 20 * std::log10(5), 1e-3);

    const Graph empty = graphOf(0, {5, 0});
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.meanValid, 7U);

    record.reset();
    EXPECT_EQ(graphOf(0, {0, 1}).status, -2);
    // The slot is empty by now, so -3 instead of -2 shows that the arguments are checked before
    // the data.
    EXPECT_EQ(graphOf(11, {0, 1}).status, -3);
    EXPECT_EQ(graphOf(0, {0, 1}, {.domain = 2}).status, -3);
    EXPECT_EQ(graphOf(0, {0, 1}, {.decimate = 2}).status, -3);
}

TEST_F(Curves, SAndPAreCopiedInAndOut)
{
    const float in[4][2] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    ASSERT_TRUE(succeeds(ZYR_PutSP(0, points - 2, 2, in[0], in[1], in[2], in[3])));
    // Real parts end at points - 1 and imaginary parts at the end of the array.
    EXPECT_EQ(record.sArray()[points - 1], 2);
    EXPECT_EQ(record.sArray().back(), 4);
    EXPECT_EQ(record.pArray().back(), 8);

    float out[4] = {};
    WyxSampleRange range{points - 2, 1};
    ASSERT_TRUE(succeeds(ZYR_GetSP_sgl(0, &range, out, out + 1, out + 2, out + 3)));
    EXPECT_THAT(out, testing::ElementsAre(1, 3, 5, 7));

    EXPECT_EQ(ZYR_PutSP(0, points - 1, 2, in[0], in[1], in[2], in[3]), -3);
    EXPECT_TRUE(
        failsWith(ZYR_GetSP_sgl(9, &range, out, out, out, out), -2, "No Measurment data loaded for trace 9"));
    EXPECT_TRUE(failsWith(ZYR_GetSP_sgl(5, &range, out, out, out, out), -2, "S and P data not loaded"));
    range.first = points;
    EXPECT_EQ(ZYR_GetSP_sgl(0, &range, out, out, out, out), -3);
}

TEST(PhaseTracking, LocksOntoTheCarrierAndRefusesToLeaveTheSignal)
{
    // The reference is a pair of side bands, and the signal is that at an unknown phase, with every other
    // point inverted as the tracker expects it.
    constexpr uint32_t n = 200, stride = 3;
    constexpr double carrier = 0.6;
    // The signal sits in the middle one of each three values, and the two around it stay 0.
    std::vector<double> re(n * stride), im(n * stride), refA(n), refB(n), phase(n + 1), offsets(n);
    for (uint32_t i = 0; i < n; ++i) {
        // The cosine runs 1, 0, -1, 0, a carrier-free pair of side bands.
        const std::complex<double> reference = std::cos(turn * i / 4) * std::polar(1.0, 0.3);
        const std::complex<double> signal = -reference * std::polar(1.0, -carrier);
        refA[i] = reference.real();
        refB[i] = reference.imag();
        re[i * stride + 1] = signal.real();
        im[i * stride + 1] = signal.imag();
    }
    const auto track = [&](double offset0) {
        return trackPhaseNormalFast(re.data(), im.data(), phase.data(), offsets.data(), 0, refA.data(),
                                    refB.data(), 0, n, 0.2, 0.1, offset0, stride);
    };
    ASSERT_TRUE(succeeds(track(1.5)));
    // The tracker has to settle on the carrier phase and keep the offset it was given.
    EXPECT_NEAR(phase[n - 2], carrier, 1e-4);
    EXPECT_NEAR(offsets.back(), 1.5, 1e-6);
    // An offset of -2 would have it read before the signal's first point.
    EXPECT_EQ(track(-2), -3);
}

} // namespace
