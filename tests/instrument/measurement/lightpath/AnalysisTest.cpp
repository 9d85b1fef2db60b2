// The analysis on traces without noise, whose every figure can be worked out by hand.
#include "tests/instrument/measurement/SmallSlots.hpp"
#include "tests/instrument/measurement/lightpath/Features.hpp"
#include "tests/support/Failures.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <tuple>

namespace {

using namespace test;
using namespace testing;

// At the usual spacing of 1 mm the trace is 10 m long, and a point's index is its position in
// millimetres.
constexpr std::uint32_t points = 10000;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

class LightPathAnalysis : public Test {
protected:
    LightPathAnalysis()
    {
        // A point takes two values, so the storage is counted as twice the points.
        bindSmallSlots(2 * points);
        startAfresh();
    }

    /// Plain fibre at -100 dB/mm with a point for each mm. Lengths have half a point to spare against
    /// rounding.
    static void startAfresh(double spacingMm = 1)
    {
        // The step is the round trip through the spacing at a group index of 1.5, with light at
        // 299.792458 mm/ns. An amplitude of 1e-5 is 20 * log10(1e-5) = -100 dB.
        std::ranges::fill(loadDarkTrace(0, points, spacingMm * 2 * 1.5 / 299.792458).traces().s.real, 1e-5F);
        // The tolerances and parameters outlive an analysis, so they are stored anew along with
        // the trace; tests that start afresh in a loop depend on it.
        setParams();
        LPA_StoreGeneralTolerances(WYX_LP_REFERENCE, -40, -70, 2, 0.3, 0.05);
        LPA_StoreLPTraceInfo(WYX_LP_REFERENCE, 1, 0, "");
        LPA_StoreMaxLength(WYX_LP_REFERENCE, 0, 0);
    }

    // At 1 mm the characteristic length covers 101 points and the shorter 0.0215 m covers 21.
    // Windows centred on a point therefore reach 50 and 10 points to each side, the distances that
    // the expected positions are built from.
    static void setParams(double characteristicM = 0.1015, double extractM = 0.0505, double peakRatio = 40)
    {
        LPA_StoreProcessingParams(WYX_LP_REFERENCE, characteristicM, 0.0215, extractM, peakRatio, 0.0105, 1.5,
                                  0.2005);
    }

    static std::span<float> amplitudes() { return wyx::getZyrMeas(0)->traces().s.real; }
    // Overwrites the sample instead of adding to it, so a loss applied earlier does not lower the
    // reflection, while one applied later does.
    static void reflect(std::size_t mm, float db) { amplitudes()[mm] = std::pow(10.0F, db / 20); }

    // The light passes a loss twice, so a one-way loss of 1.5 dB lowers the level by 3 dB. In
    // amplitude that is a division by 20 of twice the loss, hence the 10. Losses add up, since
    // each scales everything from its point on.
    static void lose(std::size_t mm, float oneWayDb)
    {
        for (float& amplitude : amplitudes().subspan(mm))
            amplitude *= std::pow(10.0F, -oneWayDb / 10);
    }

    // The levels run from -100 dB to -100.8 behind the first connector, -101.2 behind 3 m and
    // -104.2 behind 5 m. The 0.2 dB at 3 m stay within the tolerance of 0.3 and count as loss of
    // the fibre, not as a drop. The second reflection is set after the losses and so is measured
    // at exactly -50 dB.
    static void connectLink()
    {
        reflect(2000, -45);
        lose(2001, 0.4F);
        lose(3000, 0.2F);
        lose(5000, 1.5F);
        reflect(7000, -50);
    }
};

TEST_F(LightPathAnalysis, MeasuresEveryKindOfFeature)
{
    connectLink();
    const Verdict verdict = analyse(0, 9.0005);
    EXPECT_EQ(verdict.passed, 1);
    ASSERT_EQ(outlineOf(), "FPFDFPF");

    // The short median falls 10 points behind the step and the long one 50: the drop stands out in between.
    // Its power is that of 40 points at -101.2 dB and 100 at -104.2 dB.
    const std::array<Feature, 7> expected{{{WYX_LP_FIBER, 0, 0, 0.001, 1.948},
                                           {WYX_LP_PEAK, -45, 0.4, 1.950, 0.100},
                                           {WYX_LP_FIBER, 0, 0.2, 2.051, 2.908},
                                           {WYX_LP_DROP, -81.65, 1.5, 4.960, 0.139},
                                           {WYX_LP_FIBER, 0, 0, 5.100, 1.849},
                                           {WYX_LP_PEAK, -50, 0, 6.950, 0.100},
                                           {WYX_LP_FIBER, 0, 0, 7.051, 1.899}}};
    for (std::size_t i = 0; const Feature& found : featuresOf()) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(found.returnLoss, expected[i].returnLoss, 0.01);
        EXPECT_NEAR(found.insertionLoss, expected[i].insertionLoss, 0.001);
        EXPECT_NEAR(found.location, expected[i].location, 1e-5);
        // The index moves on in this last check, so checks added to the loop belong above it.
        EXPECT_NEAR(found.width, expected[i++].width, 1e-5);
    }
}

TEST_F(LightPathAnalysis, CorrectsReturnLossesButPlotsThemAsMeasured)
{
    connectLink();
    LPA_StoreReturnLossType(WYX_LP_REFERENCE, WYX_LP_RETURN_LOSS_CORRECTED);
    // The first connector's -45 dB now exceeds the limit of -45.5, and the drop's 1.5 dB exceed 1.
    // The second connector, corrected to -45.8 dB, still passes.
    LPA_StoreGeneralTolerances(WYX_LP_REFERENCE, -45.5, -70, 1, 0.3, 0.05);
    LPA_StoreMaxLength(WYX_LP_REFERENCE, 8, 1);
    const Verdict verdict = analyse(0, 9.0005);

    EXPECT_EQ(verdict.passed, 0);
    ASSERT_EQ(outlineOf(), "FpFdFPF");
    EXPECT_NEAR(featuresOf()[5].returnLoss, -50 + 2 * (0.4 + 0.2 + 1.5), 0.01);

    // The seven features give six segments: the last stretch runs past the maximum length of 8 m
    // and has none.
    ASSERT_EQ(verdict.segmentCount, 6U);
    EXPECT_EQ(verdict.pointsPerSegment, 6);
    EXPECT_EQ(verdict.kinds[5], 2);
    EXPECT_THAT(std::vector(&verdict.colours[0], &verdict.colours[4]),
                ElementsAre(0x00DC2A, 0xFF0000, 0x00DC2A, 0xFF2AED));
    // The coordinates lie in one flat array, six to a segment, so segment 2 takes the elements 12
    // to 17.
    const auto segmentIs = [](const std::vector<double>& values, std::size_t index,
                              std::vector<double> expected) {
        EXPECT_THAT(std::vector(&values[6 * index], &values[6 * index + 6]),
                    Pointwise(DoubleNear(0.005), expected));
    };
    // The line of a stretch steps where its loss lies, here at 3 m, and not in the middle of the
    // stretch.
    segmentIs(verdict.x, 2, {2.051, 3, 3, 3, 3, 4.959});
    segmentIs(verdict.y, 2, {-100.8, -100.8, -100.8, -101.2, -101.2, -101.2});
    // A drop is drawn with a dip to the dark level of -115 dB between the levels before and behind
    // it.
    segmentIs(verdict.y, 3, {-101.2, -101.2, -115, -101.2, -104.2, -104.2});
    segmentIs(verdict.x, 5, {6.95, 7, 7, 7, 7, 7.05});
    // The plot keeps the measured -50 dB although the feature list gives the corrected value.
    segmentIs(verdict.y, 5, {-104.2, -104.2, -104.2, -50, -104.2, -104.2});

    // Changing the type on the analysed trace converts its features back without another analysis.
    LPA_StoreReturnLossType(WYX_LP_UNDER_TEST, WYX_LP_RETURN_LOSS_AS_MEASURED);
    EXPECT_NEAR(featuresOf()[5].returnLoss, -50, 0.01);
}

TEST_F(LightPathAnalysis, ReturnLossHoldsWhereTheAxisIsCoarserThanThePoints)
{
    // At 70 m, floats lie 7.6 um apart.
    startAfresh(0.01);
    // Moves the start of the trace to 70 m. The points are 0.01 mm apart, hardly more than the
    // steps of a float there, so widths taken from differences on the axis would be badly rounded.
    wyx::getZyrMeas(0)->header.timeOriginNs = 70 * 2 * 1.5 / 0.299792458;
    LPA_StoreProcessingParams(WYX_LP_REFERENCE, 0.001, 0.0002, 0.0005, 40, 0, 1.5, 0.002);
    // The index counts points of 0.01 mm here, so the reflection lies at 70.05 m.
    reflect(5000, -45);
    analyse(70.001, 0.09);
    ASSERT_EQ(outlineOf(), "FPF");
    EXPECT_NEAR(featuresOf()[1].returnLoss, -45, 0.01);
}

TEST_F(LightPathAnalysis, StretchesOfAnyLengthHaveLevels)
{
    // From events that touch, past twice the dead zone of 10 points.
    for (std::size_t between = 0; between < 25; ++between) {
        // Without a fresh trace, the reflections of the round before would stay as further events.
        startAfresh();
        reflect(2000, -45);
        // The first event ends at 2050 and this one begins at 2051 + between, which leaves exactly
        // that many points of fibre.
        reflect(2101 + between, -45);
        analyse(0, 9);
        ASSERT_EQ(outlineOf().size(), 5U) << between;
        // An odd last point counts as power but not as length, until the dead zones fit.
        const double half = std::floor(static_cast<double>(between) / 2);
        const bool lopsided = between % 2 == 1 && between > 1 && between <= 21;
        // With 3 points, the halves have equal lengths but hold 1 and 2 points. The second seems
        // twice as strong, which makes the loss -5 * log10(2) = -1.5 dB, with 5 in place of 10 for
        // the one-way figure.
        EXPECT_NEAR(featuresOf()[2].insertionLoss, lopsided ? -5 * std::log10(1 + 1 / half) : 0, 1e-4)
            << between;
        EXPECT_GE(featuresOf()[2].width, 0);
    }
}

TEST_F(LightPathAnalysis, AShortStretchComparesItsHalvesWithoutItsDeadZones)
{
    // The stretch from 2051 to 2250 has no room for two windows. Its first and last 10 points are raised.
    reflect(2000, -45);
    reflect(2301, -45);
    // The step sits in the exact middle, 100 points on from 2051. It comes before the raised
    // points are set, so that those keep their own levels.
    lose(2151, 0.35F);
    reflect(2060, -90);
    reflect(2241, -87);
    EXPECT_EQ(analyse(0, 9.0005).passed, 0);
    ASSERT_EQ(outlineOf(), "FPfPF");
    const std::vector<Feature> features = featuresOf();
    EXPECT_NEAR(features[2].insertionLoss, 0.35, 1e-4);
    // The window reaches from the end of the connector before, 2.050 m, less the tolerance of
    // 0.05, to the start of the next at 2.251 m plus 0.05.
    EXPECT_THAT(features[2].locationWindow, FieldsAre(DoubleNear(2, 1e-5), DoubleNear(2.301, 1e-5)));
    EXPECT_NEAR(features[4].locationWindow.max, 8.95 + 0.05, 1e-5);
}

TEST_F(LightPathAnalysis, ABreakFallsToTheDarkLevel)
{
    std::ranges::fill(amplitudes().subspan(4000), 0.0F);
    EXPECT_EQ(analyse(0, 9).passed, 0);
    ASSERT_EQ(outlineOf(), "FdF");
    // Samples of zero have no finite level and count as -115 dB. The fall of 15 dB is halved for
    // the one-way loss, and 7.5 dB fail the drop.
    EXPECT_NEAR(featuresOf()[1].insertionLoss, (115 - 100) / 2.0, 1e-4);
}

TEST_F(LightPathAnalysis, EventsThatTheListCannotHoldFailTheLink)
{
    LPA_StoreGeneralTolerances(WYX_LP_REFERENCE, -40, -70, 99, 99, 0.05);
    // 49 events with the stretches around them make 99 features, which fill the list. The loss
    // tolerances of 99 dB leave reflections as the reason for a failure.
    for (std::size_t event = 1; event <= 49; ++event)
        reflect(150 * event, -45);
    EXPECT_EQ(analyse(0, 9).passed, 1);
    // Keeps the passing result aside, because the next analysis replaces the trace under test.
    LPA_CopyLPTrace(WYX_LP_UNDER_TEST, 2);

    // The list has no room for this reflection, which breaks the limit of -40 dB. The last
    // stretch, in which it lies, has to fail in its place.
    reflect(8000, -20);
    const Verdict verdict = analyse(0, 9);
    EXPECT_EQ(verdict.passed, 0);
    EXPECT_EQ(verdict.segmentCount, 99U);
    EXPECT_THAT(outlineOf(), MatchesRegex("(FP){49}f"));

    // Against a reference, the stretch that crosses the maximum length is judged up to it, and so is the
    // event that it hides.
    LPA_CopyLPTrace(2, WYX_LP_REFERENCE);
    LPA_StoreLPTraceInfo(WYX_LP_REFERENCE, 0, WYX_LP_MAX_FEATURES, "");
    // The hidden event at 8 m lies within 8.5 m and fails the link; with the limit at 7.5 m it is
    // out of reach.
    LPA_StoreMaxLength(WYX_LP_REFERENCE, 8.5, 1);
    EXPECT_EQ(analyse(0, 9).passed, 0);
    LPA_StoreMaxLength(WYX_LP_REFERENCE, 7.5, 1);
    EXPECT_EQ(analyse(0, 9).passed, 1);
}

TEST_F(LightPathAnalysis, AStretchThatReachesPastTheMaximumLengthIsJudgedUpToIt)
{
    // Connectors at 2 m and 7 m; the splice tolerance is 0.3 dB.
    const auto connectSpliced = [](std::size_t spliceMm, float lossDb) {
        // Losses multiply what is there, so the trace has to be plain again before another link is
        // built.
        std::ranges::fill(amplitudes(), 1e-5F);
        reflect(2000, -45);
        reflect(7000, -50);
        lose(spliceMm, lossDb);
    };
    connectSpliced(0, 0);
    ASSERT_EQ(analyse(0, 9.0005).passed, 1);
    LPA_CopyLPTrace(WYX_LP_UNDER_TEST, WYX_LP_REFERENCE);
    LPA_StoreLPTraceInfo(WYX_LP_REFERENCE, 0, 5, "");
    LPA_StoreMaxLength(WYX_LP_REFERENCE, 8, 1);

    // The loss in each row is what the judged part should show, not what is applied: both rows get
    // a splice of 0.8 dB. At 7.6 m it lies before the limit of 8 m and fails; at 8.5 m it lies
    // behind and must not count.
    for (const auto& [spliceMm, lossDb, outline] : {std::tuple{7600, 0.8, "FPFPf"}, {8500, 0.0, "FPFPF"}}) {
        SCOPED_TRACE(spliceMm);
        connectSpliced(spliceMm, 0.8F);
        const Verdict verdict = analyse(0, 9.0005);
        EXPECT_EQ(outlineOf(), outline);
        EXPECT_EQ(verdict.passed, lossDb == 0);
        EXPECT_EQ(verdict.segmentCount, 5U);
        const Feature stretch = featuresOf().at(4);
        // The level behind a step takes in a point of the level before it.
        EXPECT_NEAR(stretch.insertionLoss, lossDb, 0.003);
        EXPECT_NEAR(stretch.location, 7.051, 1e-5);
        // The stretch is listed as ending at the maximum length, although the fibre goes on.
        EXPECT_NEAR(stretch.location + stretch.width, 8, 0.0015);
    }
}

TEST_F(LightPathAnalysis, NothingOfTheStretchBehindAConnectorThatEndsBeyondTheMaximumLengthIsJudged)
{
    // The reference's connector at 7 m ends within 7.052 m, and so the stretch behind it begins within. The
    // trace's lies 2 mm further on, well within its tolerance, and the stretch behind it begins beyond.
    reflect(2000, -45);
    reflect(7000, -50);
    ASSERT_EQ(analyse(0, 9.0005).passed, 1);
    LPA_CopyLPTrace(WYX_LP_UNDER_TEST, WYX_LP_REFERENCE);
    LPA_StoreLPTraceInfo(WYX_LP_REFERENCE, 0, 5, "");
    LPA_StoreMaxLength(WYX_LP_REFERENCE, 7.052, 1);

    std::ranges::fill(amplitudes(), 1e-5F);
    reflect(2000, -45);
    reflect(7002, -50);
    lose(8500, 0.8F);
    const Verdict verdict = analyse(0, 9.0005);
    EXPECT_EQ(verdict.passed, 1);
    // The last stretch is listed without having passed, yet the verdict is a pass and it gets no
    // segment: this feature takes no part in the judgement.
    EXPECT_EQ(outlineOf(), "FPFPf");
    EXPECT_NEAR(featuresOf().at(4).location, 7.053, 1e-5);
    EXPECT_EQ(verdict.segmentCount, 4U);
}

TEST_F(LightPathAnalysis, OneThatCannotRunLeavesNoVerdict)
{
    struct Case {
        const char* text;
        std::function<void()> spoil = [] {};
        // These defaults describe a run that passes, so a case spoils just what it names.
        double startM = 0, widthM = 9, filterNs = 0;
    };
    const std::vector<Case> cases{
        {"No measurement", [] { wyx::getZyrMeas(0)->reset(); }},
        {"characteristic length of 0 m", [] { LPA_CopyLPTrace(3, WYX_LP_REFERENCE); }},
        {"characteristic length", [] { setParams(0.0025); }},
        {"characteristic length", [] { setParams(nan); }},
        {"feature extract length", [] { setParams(0.1, -1); }},
        {"detect ratio", [] { setParams(0.1, 0.05, nan); }},
        {"too short", [] { setParams(0.1, 2.3); }},
        {"too short", [] { setParams(10); }},
        {"not finite", [] { amplitudes()[5000] = std::nanf(""); }},
        {"maximum length", [] { LPA_StoreLPTraceInfo(0, 0, 1, ""), LPA_StoreMaxLength(0, 0, 1); }},
        // A port with nothing connected: the noise lies far below fibre scatter, or there is no light at all.
        {"-180 dB/mm, far less than any fibre scatters: is it connected?",
         [] {
             // A factor of 1e-4 in amplitude takes 80 dB off the -100 dB of the fibre.
             for (float& amplitude : amplitudes())
                 amplitude *= 1e-4F;
         }},
        {"-115 dB/mm, far less", [] { std::ranges::fill(amplitudes(), 0.0F); }},
        {.text = "too short", .widthM = 0.002},
        {.text = "too short", .startM = 50},
        {.text = "too short", .startM = nan},
        {.text = "cutoff", .filterNs = -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases.data());
        startAfresh();
        // A passing analysis comes first, so that a verdict or feature list left over from it
        // would be noticed after the failure.
        ASSERT_EQ(analyse(0, 9).passed, 1);
        c.spoil();
        // Otherwise the message of an earlier case could satisfy the check, as several share the
        // same words.
        kv::setErrorText({});
        const Verdict verdict = analyse(c.startM, c.widthM, c.filterNs);
        EXPECT_THAT(std::string(kv::errorText()), HasSubstr(c.text));
        EXPECT_EQ(verdict.passed + verdict.segmentCount + LPA_TracePassed(), 0U);
        EXPECT_EQ(outlineOf(), "");
        // Judging again must not turn the empty list into a pass, although no feature in it fails.
        LPA_AppyTolerances(WYX_LP_UNDER_TEST);
        EXPECT_EQ(LPA_TracePassed(), 0);
    }
}

TEST_F(LightPathAnalysis, FindFeaturesSpansTheFibreBetweenItsPeaks)
{
    reflect(2000, -45);
    reflect(7000, -50);
    amplitudes()[9980] *= 2;
    ASSERT_EQ(analyse(0, 20).passed, 1);

    std::vector<float> locations(WYX_LP_MAX_FEATURES), widths(WYX_LP_MAX_FEATURES);
    std::vector<std::uint32_t> types(WYX_LP_MAX_FEATURES);
    std::uint32_t count = 0;
    LightPath_FindFeatures(0, 20, 0, &count, locations.data(), widths.data(), types.data());
    ASSERT_EQ(count, 5U);
    // The features are found but not judged, so none counts as passed and the pass of the analysis
    // before is withdrawn.
    EXPECT_EQ(outlineOf(), "fpfpf");
    EXPECT_EQ(LPA_TracePassed(), 0);
    EXPECT_EQ(types[3], WYX_LP_PEAK);
    // The peaks are 0.2 m wide around 2 and 7 m, while the fibre runs from peak to peak.
    // Neighbouring features therefore overlap: the second stretch starts at 2.0 m, inside the
    // first peak.
    EXPECT_THAT(std::vector(&locations[0], &locations[5]),
                Pointwise(FloatNear(0.0015F), {0.0, 1.9, 2.0, 6.9, 7.0}));
    EXPECT_THAT(std::vector(&widths[0], &widths[5]),
                Pointwise(FloatNear(0.0025F), {2.0, 0.2, 5.0, 0.2, 2.98}));
    // The loss of this stretch is the difference between the reflections at its ends, -45 and -50
    // dB.
    EXPECT_NEAR(featuresOf()[2].insertionLoss, 5, 0.02);

    // A run that finds nothing must also clear the features of the run before.
    LightPath_FindFeatures(0, 0.3, 0, &count, locations.data(), widths.data(), types.data());
    EXPECT_EQ(count, 0U);
    EXPECT_EQ(outlineOf(), "");
}

} // namespace
