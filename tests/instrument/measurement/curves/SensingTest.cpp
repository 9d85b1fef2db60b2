/*
 * Compares the measurement in slot 0 with the reference in slot 4 and checks the curves of shift,
 * strain, temperature, quality and delay that follow. The fixture gives both the same scatter, so
 * what a test does to one of them, be it a phase ramp, a chirp or darkness, is all that the curves
 * can show. The sensing settings are kept apart from the records and must be set before graphOf
 * computes a curve. The last test loads no trace and checks only the limits of the lengths.
 */
#include "instrument/MeasurementSettings.hpp"
#include "tests/instrument/measurement/curves/HandMadeTraces.hpp"
#include "tests/support/Failures.hpp"
#include "tests/support/User.hpp"
#include "tests/support/VirtualTime.hpp"

#include <wyx/sensing.h>

namespace {

using namespace test;
using testing::Each;
using testing::FloatNear;
using testing::HasSubstr;

constexpr std::uint32_t points = 8192;
constexpr double stepNs = 0.001;
constexpr double sampleCm = stepNs * metresPerDelayNs * 100; // so that 2 cm are 200.1 samples

struct Lengths {
    float gageCm, spacingCm, lengthM, ratio = 0;
};

// The library corrects the lengths in place and fills in the ratio of gage to spacing, so the
// result holds what it made of the request.
Lengths setLengths(Lengths l)
{
    SetSensingParamsSimple(&l.gageCm, &l.spacingCm, &l.lengthM, &l.ratio);
    return l;
}

// The quality of a perfect match is about 1, so a minimum of 2 is out of reach and no trial is
// ever good enough to spare the next.
void setAdvanced(uint32_t order, uint32_t trialCount, float minimumQuality = 2)
{
    SetSensingParamsAdvanced(minimumQuality, 12, order, 1, 20, trialCount);
}

/// The measurement and the reference are the same glass.
class Sensing : public testing::Test {
protected:
    Sensing()
    {
        setScatter(record, -100);
        setScatter(reference, -100);
        setAdvanced(10, 2);
    }

    void shiftSpectrum(std::size_t first, std::size_t end, double ghz)
    {
        // A phase that grows evenly with delay moves the spectrum. GHz times ns are turns: -15 GHz
        // makes 0.015 turns a sample, or 3 over a gage of 200 samples.
        multiply(record, first, end, [&](double i) { return std::polar(1.0, -turn * ghz * i * stepNs); });
    }

    wyx::ZyrMeas& record = (bindSmallSlots(2 * points), loadDarkTrace(0, points, stepNs));
    // Must stay below `record`, whose initialiser binds the slots that this one is loaded into.
    wyx::ZyrMeas& reference = loadDarkTrace(4, points, stepNs);
};

TEST_F(Sensing, ReadsAShiftAsEachQuantity)
{
    shiftSpectrum(0, points, -15);
    record.header.coefficients.temperature = {99, -0.8F, 0.01F, 0.001F, 0.0001F};
    const WyxSampleRange range{1000, 1000};

    const Graph shift = graphOf(WYX_GRAPH_SPECTRAL_SHIFT, range);
    ASSERT_TRUE(succeeds(shift.status));
    // A gage has to fit whole into the range: 200 samples, moved on by 66, fit 13 times into 1000.
    ASSERT_EQ(shift.y.size(), (1000 - 200) / 66 + 1U);
    EXPECT_THAT(shift.y, Each(FloatNear(-15, 0.3F)));
    EXPECT_EQ(shift.meanValid, 0U);
    EXPECT_THAT(graphOf(WYX_GRAPH_STRAIN, range).y, Each(FloatNear(100, 2)));
    EXPECT_THAT(graphOf(WYX_GRAPH_SHIFT_QUALITY, range).y, Each(FloatNear(1, 0.1F)));
    const double s = shift.y[0];
    // The constant coefficient, 99, is left out, as no shift means no change. At -15 GHz the other
    // terms give 12 + 2.25 - 3.375 + 5.0625, about 15.9.
    EXPECT_NEAR(graphOf(WYX_GRAPH_TEMPERATURE_CHANGE, range).y[0],
                -0.8 * s + 0.01 * s * s + 0.001 * s * s * s + 0.0001 * s * s * s * s, 1e-4);

    // The fibre grows by 15 parts in 193000, also where a spacing of 5.9 samples is walked in steps of 5.
    setLengths({2, 0.05F, 1});
    // The ratio of 40 set just before stays, so a gage of 236 samples brings the spacing to 5.9.
    set_gagelength(2.36F);
    const Graph delay = graphOf(WYX_GRAPH_TEMPORAL_SHIFT, range);
    ASSERT_EQ(delay.y.size(), (1000 - 236) / 5 + 1U);
    // The delay adds up along the fibre: 153 steps of 5 samples are 765 ps, which grow by 0.059
    // ps. Counting 5.9 samples a step would give 18% more, far outside the tolerance.
    const double grownPs = 153 * 5 * stepNs * 1000 * 15 / 193000;
    EXPECT_NEAR(delay.y.back(), grownPs, 0.0075 * grownPs);

    float f = 0;
    uint32_t u = 0, trialCount = 0;
    GetSensingParams(&f, &f, &f, &f, &f, &u, &u, &f, &u, &trialCount);
    EXPECT_EQ(trialCount, 1U);
}

TEST_F(Sensing, EachPointLiesAtItsOwnX)
{
    // A spacing of 7.7 samples is walked in steps of 7, which an axis by the nominal spacing would outrun.
    setAdvanced(8, 1);
    set_gagelength(static_cast<float>(23.1 * sampleCm));
    shiftSpectrum(7000, points, -100);
    setDecimationSize(256);

    for (const uint8_t decimate : {0, 1}) {
        const Graph graph = graphOf(WYX_GRAPH_SPECTRAL_SHIFT, {100, 8000}, {.decimate = decimate});
        ASSERT_TRUE(succeeds(graph.status));
        EXPECT_EQ(graph.y.size(), decimate ? 255U : (8000 - 23) / 7 + 1);
        ASSERT_GE(graph.x.size(), graph.y.size());
        const auto edge =
            std::ranges::find_if(graph.y, [](float ghz) { return ghz < -50; }) - graph.y.begin();
        // By the nominal spacing the edge would appear near sample 7690. The tolerance is half a
        // gage, or, when decimated, a little over the 31 samples between points.
        EXPECT_NEAR(graph.x.at(edge) * 100 / sampleCm, 7000, decimate ? 35 : 12);
    }
    // One sample short of the gage of 23, the range holds no point.
    EXPECT_THAT(graphOf(WYX_GRAPH_STRAIN, {100, 22}).y, testing::IsEmpty());
}

TEST_F(Sensing, FurtherTrialsTakeOffAChirp)
{
    // A phase of -25 rad at both ends of the gage, as a chirp of -10 has.
    multiply(record, 1000, 1200, [](double i) { return std::polar(1.0, -std::pow((i - 1100) / 20, 2)); });
    const auto quality = [](uint32_t trialCount, float minimumQuality) {
        setAdvanced(10, trialCount, minimumQuality);
        // The range is just one gage long, so the curve has a single point, centred on the chirp.
        return graphOf(WYX_GRAPH_SHIFT_QUALITY, {1000, 200}).y.at(0);
    };
    EXPECT_LT(quality(1, 2), 0.6);
    EXPECT_NEAR(quality(5, 2), 1, 1e-3);
    EXPECT_EQ(quality(5, 0.01F), quality(1, 2)) << "the first trial is good enough";
}

TEST_F(Sensing, ADarkGageOrAWildOffsetSpoilsNothingElse)
{
    multiply(reference, 400, 700, [](double) { return 0.0; });
    const Graph graph = graphOf(WYX_GRAPH_SPECTRAL_SHIFT, {0, 1500});
    // Point 7 covers samples 462 to 662, all within the dark stretch; point 19 starts at 1254,
    // well clear of it.
    EXPECT_TRUE(std::isnan(graph.y.at(7)));
    EXPECT_NEAR(graph.y.at(19), 0, 0.01);

    shiftSpectrum(0, points, 20);
    SetSensingParamsAdvanced(2, 12, 10, 1e9F, 20, 1);
    EXPECT_TRUE(succeeds(graphOf(WYX_GRAPH_STRAIN, {0, 1500}).status));
    setAdvanced(10, 1, 0);
    setLengths({2, 0.015F, 1});
    set_gagelength(1.5F);
    EXPECT_EQ(graphOf(WYX_GRAPH_STRAIN, {0, 50}).y.size(), 50U) << "no more points than samples";
}

TEST_F(Sensing, NamesTheSettingThatDoesNotSuit)
{
    const auto strain = [] { return graphOf(WYX_GRAPH_STRAIN, {4000, 1000}).status; };
    // Each case departs in one setting from a gage of 2 cm, order 10 and one trial, which work. An
    // order of 7 gives a transform of 128 points, too few for the 200 samples of the gage, so the
    // gage is what the message names.
    const struct {
        float gageCm;
        uint32_t order, trialCount;
        const char* text;
    } cases[] = {{2, 7, 1, "gage length"},      {-1, 10, 1, "gage length"},
                 {NAN, 10, 1, "gage length"},   {0.02F, 10, 1, "sensor spacing"},
                 {2, 40, 1, "transform order"}, {2, 10, 1U << 31, "trial count"}};
    for (const auto& c : cases) {
        set_shift_resolution(c.gageCm);
        setAdvanced(c.order, c.trialCount);
        EXPECT_TRUE(failsWith(strain(), -2, HasSubstr(c.text)));
    }

    // The last case left its huge trial count behind, which would still be refused in place of the
    // reference.
    setAdvanced(10, 1);
    reference.setValueCount(points);
    EXPECT_TRUE(failsWith(strain(), -2, HasSubstr("outside the reference")));
    reference.reset();
    EXPECT_TRUE(failsWith(strain(), -2, "Reference not loaded"));
}

TEST_F(Sensing, ShowsProgressAndGivesZerosOnCancel)
{
    const VirtualTime time;
    User user;
    shiftSpectrum(0, points, -15);
    ASSERT_TRUE(succeeds(graphOf(WYX_GRAPH_STRAIN, {0, 600}, {.showProgress = 1}).status));
    EXPECT_EQ(user.progress.back().caption, "Strain");
    EXPECT_EQ(user.progress.back().status, "Processing..");
    EXPECT_EQ(user.progress.back().position, 8 * 100 / 11);

    user.wantsToCancel = [&] { return user.progress.back().position > 3; };
    const Graph cancelled = graphOf(WYX_GRAPH_TEMPORAL_SHIFT, {0, 8000}, {.decimate = 1, .showProgress = 1});
    EXPECT_EQ(cancelled.status, 0);
    // Cancelling is no failure, but the curve is given up whole: the shifted glass would have made
    // a delay other than zero.
    EXPECT_EQ(cancelled.y, std::vector<float>(4096, 0));
    EXPECT_EQ(user.closedDisplays, 2);
}

TEST_F(Sensing, LengthsInWholeSamplesAreWalkedAsSet)
{
    for (int samples = 2; samples < 60; ++samples) {
        const Lengths l = setLengths({1.234F, static_cast<float>((samples + 0.3) * sampleCm), 1});
        EXPECT_NEAR(l.gageCm / sampleCm, 123, 1e-3);
        // Steps are rounded down, so a spacing stored as a float just under 7 samples must not be
        // walked in steps of 6.
        EXPECT_NEAR(graphOf(WYX_GRAPH_STRAIN, {0, 100}).xStep / stepNs, samples, 1e-3);
    }
    double step = 0, width = 0;
    res_cm_to_step_and_width(0, 100 * sampleCm, 3, &step, &width);
    EXPECT_NEAR(width, 300, 1e-3);
    res_cm_to_step_and_width(9, 1, 3, &step, &width);
    EXPECT_EQ(step, 0);
}

TEST(SensingLengths, AreKeptWithinTheirLimits)
{
    // The spacing is at most half the gage, and the length at least the gage: 2 cm with a spacing
    // of 3 cm and a length of 0.01 m become 2 cm, 1 cm and 0.02 m. The stored spacing can differ
    // from the one handed back, here 2 against 1. A NaN ends at the lower limit, which is higher
    // for long range.
    const struct {
        bool longRange;
        Lengths asked, given;
        float storedSpacingCm;
    } cases[] = {{false, {0.01F, 0, 1}, {0.03F, 0.015F, 1, 2}, 0.015F},
                 {false, {25, 1, NAN}, {10, 1, 0.1F, 10}, 1},
                 {false, {2, 3, 0.01F}, {2, 1, 0.02F, 2}, 2},
                 {true, {NAN, 0.1F, 1}, {0.8F, 0.4F, 1, 2}, 0.4F}};
    for (const auto& c : cases) {
        wyx::settings().longRange = c.longRange;
        const Lengths l = setLengths(c.asked);
        EXPECT_THAT((std::array{l.gageCm, l.spacingCm, l.lengthM, l.ratio, get_sensor_spacing()}),
                    testing::Pointwise(testing::FloatEq(),
                                       std::array{c.given.gageCm, c.given.spacingCm, c.given.lengthM,
                                                  c.given.ratio, c.storedSpacingCm}));
    }
}

} // namespace
