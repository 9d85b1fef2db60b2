/*
 * Checks the resampling functions of kvmath: sinc and linear interpolation of unevenly placed
 * samples onto an even grid, correction of dispersion, and cutting a frequency band out of a
 * trace. The expected values come from slow direct formulas, such as sincSum and directDft, or
 * from small arrays worked by hand. The functions overwrite their input, so the tests keep the
 * source values apart for the comparison.
 */
#include <kvmath/resample.hpp>

#include "tests/math/Signals.hpp"
#include "tests/support/Failures.hpp"

namespace {

using namespace test;
using testing::ElementsAre;
using testing::HasSubstr;

/// The sinc sum as it is defined, with the C library's sine.
Complex sincSum(const std::vector<double>& positions, const Values& values, double target, int taps)
{
    const int count = static_cast<int>(positions.size());
    // Index of the last position below the target, or 0 if there is none. The window begins taps /
    // 2 before it, so 5 taps around index 10 cover 8 to 12. Near the ends it is cut, not moved,
    // and the last sample is left out because x needs the position after it.
    const int below =
        std::max(0, static_cast<int>(std::ranges::lower_bound(positions, target) - positions.begin()) - 1);
    Complex sum;
    for (int m = std::max(0, below - taps / 2); m < below - taps / 2 + taps && m < count - 1; ++m) {
        // Pi has the float's value here. The double's would change the terms by about 3e-8, far
        // more than the 1e-14 allowed below.
        const double x =
            std::numbers::pi_v<float> * (target - positions[m]) / (positions[m + 1] - positions[m]);
        sum += values[m] * (std::sin(x) / x);
    }
    return sum;
}

TEST(SincLinearisation, IsTheSumOfItsTaps)
{
    // No position comes near a grid point, and they begin after the grid's start. With a spacing of one step,
    // most grid points have the taps of the one before, one sample on; with half a step, none has.
    struct Layout {
        double step;
        double first;
        double spacing;
    };
    constexpr uint32_t count = 90;
    const Values values = noise(count);
    for (const auto [step, first, spacing] : {Layout{0.5, 1.125, 0.25}, Layout{1, 1.4, 1}}) {
        std::vector<double> positions;
        for (const Complex jitter : noise(count, 2))
            positions.push_back(first + spacing * static_cast<double>(positions.size()) +
                                std::round(jitter.real() * 64) / 1024);
        const std::vector<float> narrowPositions(positions.begin(), positions.end());

        for (const int taps : {1, 5, 26, 70, 1000}) {
            const Values expected =
                sampled(count, [&](double j) { return sincSum(positions, values, j * step, taps); });
            Split<double> wide(values);
            std::vector<double> work(2 * count);
            EXPECT_EQ(linearizeData_SincInterp_SandP(positions.data(), wide.re.data(), wide.im.data(), count,
                                                     work.data(), step, taps),
                      step * (count - 1));
            EXPECT_LT(wide.distanceTo(expected), 1e-14) << step << " " << taps;

            // The single-precision form has its positions rounded, and so the sum too.
            const std::vector<double> rounded(narrowPositions.begin(), narrowPositions.end());
            const Values narrowExpected =
                sampled(count, [&](double j) { return sincSum(rounded, values, j * step, taps); });
            Split<float> narrow(values);
            std::vector<float> narrowWork(2 * count);
            linearizeData_SincInterp_SandP32(narrowPositions.data(), narrow.re.data(), narrow.im.data(),
                                             count, narrowWork.data(), static_cast<float>(step), taps);
            EXPECT_LT(narrow.distanceTo(narrowExpected), 1e-6) << step << " " << taps;
        }
    }
}

TEST(SincLinearisation, KeepsSamplesThatLieOnTheGrid)
{
    // Positions are 2 * (j + offset) on a grid of step 2, so the offset is in steps. A sample
    // 0.0009 of a step early is kept exactly, while one 0.0011 early is already interpolated.
    const auto change = [](double offset, uint32_t taps) {
        const std::vector<double> positions =
            Split<double>(sampled(20, [=](double j) { return 2 * (j + offset); })).re;
        Split<double> data(noise(20));
        std::vector<double> work(40);
        linearizeData_SincInterp_SandP(positions.data(), data.re.data(), data.im.data(), 20, work.data(), 2,
                                       taps);
        return data.distanceTo(noise(20));
    };
    EXPECT_LT(change(0, 26), 1e-6);
    EXPECT_EQ(change(0, 2), 0);
    EXPECT_EQ(change(-0.0009, 26), 0);
    EXPECT_GT(change(-0.0011, 26), 1e-4);
}

TEST(LinearLinearisation, InterpolatesExtrapolatesAndKeepsTheLastElement)
{
    // The grid is 0, 2, 4, 6. The value at 0 extends the line through the first two samples: 10 -
    // 10 = 0. The value at 6 extends the last two: 20 - 2 * 13 = -6. The fifth element is not
    // interpolated and stays 7.
    const std::vector<double> positions{1, 3, 3.5, 4, 5};
    std::vector<double> s{10, 30, 0, 20, 7};
    std::vector<double> p{1, 1, 2, 3, 4};
    std::vector<double> work(10);
    linearizeData(positions.data(), s.data(), p.data(), work.data(), 5, 2);
    EXPECT_THAT(s, ElementsAre(0, 20, 20, -6, 7));
    EXPECT_THAT(p, ElementsAre(1, 1, 3, 5, 4));

    const std::vector<float> narrowPositions{0, 4, 5};
    std::vector<float> first{0, 8, 1};
    std::vector<float> second{4, 0, 2};
    kvmath::linearizeData32(narrowPositions.data(), first.data(), second.data(), work.data(), 3, 1);
    EXPECT_THAT(first, ElementsAre(0, 2, 1));
    EXPECT_THAT(second, ElementsAre(4, 3, 2));
    kvmath::linearizeData32(nullptr, nullptr, nullptr, nullptr, 0, 1);
}

TEST(Dispersion, TheStepsAreAParabolaAndTwoTransforms)
{
    // The parabola is (k + 1) * (k - n) / n^2, which for k = 1 and n = 4 is -0.375. The phase is 1
    // times that, and the position is k / n plus 0.5 times that: 0.25 - 0.1875 = 0.0625.
    std::vector<double> positions(4);
    std::vector<double> phases(4);
    ASSERT_TRUE(succeeds(correctDispersion_SingleChannel(0.5F, 1, 4, positions.data(), phases.data())));
    EXPECT_THAT(phases, ElementsAre(-0.25, -0.375, -0.375, -0.25));
    EXPECT_THAT(positions, ElementsAre(-0.125, 0.0625, 0.3125, 0.625));

    const Values signal = noise(12);
    Values spectrum = directDft(signal, -1);
    // directDft divides by the length for type -1, and correctDispersion_FFT does not.
    for (Complex& bin : spectrum)
        bin *= 12;
    Split<double> data(signal);
    ASSERT_TRUE(succeeds(correctDispersion_FFT(data.re.data(), data.im.data(), 12)));
    EXPECT_LT(data.distanceTo(spectrum), 1e-13);

    const Split<double> oneSampleEarlier(sampled(12, [](double k) { return phasor(k / 12); }));
    ASSERT_TRUE(succeeds(correctDispersion_inverseFFT(
        12, data.re.data(), data.im.data(), oneSampleEarlier.re.data(), oneSampleEarlier.im.data())));
    EXPECT_LT(data.distanceTo({signal.begin() + 1, signal.end()}), 1e-13);
    EXPECT_TRUE(failsWith(correctDispersion_FFT(nullptr, nullptr, -1), -1, HasSubstr("one point")));
}

TEST(Dispersion, ASmearedReflectionBecomesOnePointAgain)
{
    constexpr uint32_t n = 500;
    constexpr std::size_t delay = 50;
    constexpr float coefA = -0.05F;
    constexpr float coefB = 120;
    const auto parabola = [](double k) { return (k + 1) * (k - n) / (n * n); };
    // The spectrum is sampled at the shifted positions and carries the opposite phase there, which
    // the correction has to undo. In the middle the parabola is near -0.25, so the shift is about
    // 6 bins and the phase about 30 radians.
    const Values spectrum = sampled(n, [&](double k) {
        const double position = k / n + coefA * parabola(k);
        return phasor(-position * delay) * std::polar(1.0 / n, -coefB * parabola(position * n));
    });
    Split<float> trace(directDft(spectrum, 1));
    Values sharp(n);
    sharp[delay] = 1;
    // Without this the test would also pass for a trace that needed no correction.
    ASSERT_GT(trace.distanceTo(sharp), 0.5);

    ASSERT_TRUE(
        succeeds(correctDispersion_SingleChannel_All(trace.re.data(), trace.im.data(), 26, n, coefA, coefB)));
    // What remains is the ripple of 26 unwindowed taps, and the loss at the two ends of the spectrum.
    EXPECT_LT(trace.distanceTo(sharp), 0.02);
}

/// A trace of 64 points whose bins are 64 GHz apart and fall from 10000 GHz; the time step sets the factor
/// to 8.
struct Resampled {
    Resampled(int32_t widthGHz, float firstGHz, float stepNs = 1.0F / 4096)
    {
        // The function takes the middle of the band. Frequencies fall with the bin number, so the
        // first bin is the highest and the middle lies half a width below it.
        status = ResampleZYR_Single_Channel(trace.re.data(), trace.im.data(), widthGHz,
                                            firstGHz - static_cast<float>(widthGHz) / 2, 10000, stepNs, 64,
                                            &byte, &mid, &factor, &count, &step, &timeStep);
    }

    /// The trace of the bins from `first` on, scaled for a number of points, in an array of 64.
    [[nodiscard]] Values traceOfBins(int first, int bins, double points) const
    {
        Values window(bins);
        // Bins below 0 stay zero in the window. The upper end is not checked, so first + bins must
        // not exceed 64.
        for (int bin = std::max(first, 0); bin < first + bins; ++bin)
            window[bin - first] = spectrum[bin] * (64 / points);
        window = directDft(window, 1);
        window.resize(64);
        return window;
    }

    // The trace is computed from the spectrum, so the spectrum has to be declared first.
    Values spectrum = noise(64);
    Split<float> trace{directDft(spectrum, 1)};
    int32_t status, byte = -1, count = -1;
    float mid = 0, factor = 0, step = 0, timeStep = 0;
};

TEST(Resample, GivesTheTraceOfABand)
{
    const Resampled band(20 * 64, 10000 - 7 * 64);
    ASSERT_TRUE(succeeds(band.status));
    EXPECT_LT(band.trace.distanceTo(band.traceOfBins(7, 20, 20)), 1e-4);
    EXPECT_THAT((std::vector{band.count, band.byte}), ElementsAre(20, 20));
    // mid is the frequency of the band's first bin, 10000 - 7 * 64 = 9552. The time step is one
    // over the width of 1280 GHz, so 20 points last 1/64 ns, as the 64 points did.
    EXPECT_THAT((std::vector{band.mid, band.factor, band.step, band.timeStep}),
                ElementsAre(9552, 8, 64, 1.0F / 1280));

    // The factor changes where 0.0016 ns is 2^2.5 time steps.
    EXPECT_EQ(Resampled(1280, 10000, 0.000282F).factor, 8);
    // 0.0016 / 0.000284 is 5.63, just under 2^2.5 = 5.66, which gives 4; 0.000282 gives 5.67 and
    // so 8.
    EXPECT_EQ(Resampled(1280, 10000, 0.000284F).factor, 4);
}

TEST(Resample, StaysInsideTheArraysWhenTheBandDoesNot)
{
    const Resampled wider(400 * 64, 10000 + 200 * 64);
    EXPECT_LT(wider.trace.distanceTo(wider.traceOfBins(-200, 264, 400)), 1e-4);
    // From the band's first bin to the end of the spectrum there are 264 bins, and byte holds that
    // number modulo 256.
    EXPECT_THAT((std::vector{wider.count, wider.byte}), ElementsAre(400, 264 - 256));

    // Four times the time step: bins of 16 GHz, and four points for each.
    const Resampled coarse(10 * 16, 10000 - 60 * 16, 1.0F / 1024);
    EXPECT_LT(coarse.trace.distanceTo(coarse.traceOfBins(60, 4, 40)), 1e-4);
    EXPECT_THAT((std::vector{coarse.count, coarse.byte}), ElementsAre(40, 16));

    // In turn: a band that begins just past the last bin, one that ends just before the first, no
    // width, no time step, and a frequency that is not a number. A refusal leaves the trace alone
    // but still writes count and step, which start at -1 and 0.
    for (const Resampled& refused : {Resampled(640, 10000 - 64 * 64), Resampled(640, 10640),
                                     Resampled(0, 10000), Resampled(640, 10000, 0), Resampled(640, NAN)}) {
        EXPECT_EQ(refused.status, -1);
        EXPECT_EQ(refused.count, 0);
        EXPECT_TRUE(std::isnan(refused.step));
        EXPECT_LT(refused.trace.distanceTo(directDft(refused.spectrum, 1)), 1e-5);
    }
}

} // namespace
