#include "instrument/measurement/scan/LongRangeGrid.hpp"
#include "tests/support/Failures.hpp"

#include <wyx/configuration.h>
#include <wyx/long_range.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <type_traits>
#include <vector>

namespace {

using namespace testing;

constexpr double turn = 2 * std::numbers::pi;

template <class Real = double>
std::vector<Real> tabulate(std::size_t count, const auto& function)
{
    std::vector<Real> values(count);
    for (std::size_t i = 0; i < count; ++i)
        values[i] = static_cast<Real>(function(static_cast<double>(i)));
    return values;
}

TEST(Linearisation, TheSpanIsWhatTheLaserSweepsInAllButTheOversampling)
{
    EXPECT_TRUE(std::isnan(ZyrGetLongWLRange()));

    ASSERT_TRUE(test::succeeds(LoadDefaultConfiguration()));
    wyx::setLongRangePoints(4'160'000); // 52 ms at 80 MS/s, of which 40 ms are used at 10 nm/s
    EXPECT_NEAR(ZyrGetLongWLRange(), 0.4, 2e-4);
}

TEST(Linearisation, FringesGiveTheirPhaseWhateverLiesOutsideTheBand)
{
    constexpr std::uint32_t count = 4096;
    const auto phaseAt = [](double i) {
        return 0.3 + turn * 200 * i / count + 2 * std::sin(turn * i / count);
    };
    auto real = tabulate(count, [&](double i) {
        return 5 * std::cos(phaseAt(i)) + 9 + 7 * std::cos(turn * 99 * i / count) +
               std::sin(turn * 300 * i / count);
    });
    std::vector<double> imag(count, 1);

    ASSERT_TRUE(test::succeeds(calcAuxPhaseFFT(real.data(), imag.data(), count, 100, 300)));

    // Each of the 200 turns is unwrapped in single precision.
    EXPECT_THAT(real, Pointwise(DoubleNear(200 * 2e-7), tabulate(count, phaseAt)));
    EXPECT_THAT(imag, Each(DoubleNear(2.5, 1e-9))); // one of two side bands
    EXPECT_TRUE(test::succeeds(calcAuxPhaseFFT(real.data(), imag.data(), count, count + 1, UINT32_MAX)));
    EXPECT_TRUE(test::failsWith(calcAuxPhaseFFT(real.data(), imag.data(), 0, 0, 0), -1,
                                HasSubstr("Transform to time domain failed")));
}

TEST(Linearisation, TheDevicePhaseIsTheLaserAsTheDeviceSawIt)
{
    constexpr int count = 8192;
    constexpr double sampleNs = 12.5;
    constexpr double triggerNs = 400;
    constexpr double deviceNs = 10'000;
    constexpr double referenceNs = 200;
    // A wobble of the laser's phase that leaves the interferometer's without a step at sample 0.
    const auto wobble = [](double cycles, double ns) {
        return std::sin(turn * cycles * (ns + (triggerNs + sampleNs) / 2) / (count * sampleNs));
    };
    const auto seen = [&](double cycles, double i, double leadNs, double delayNs) {
        return wobble(cycles, i * sampleNs - leadNs) - wobble(cycles, i * sampleNs - leadNs - delayNs);
    };
    // The pole lies at 256 cycles, and 156 is the first that is too near to it.
    auto phase = tabulate(count, [&](double i) {
        return seen(3, i, 0, triggerNs) + seen(155, i, 0, triggerNs) + seen(156, i, 0, triggerNs);
    });
    const auto device = [&](double i) {
        return (seen(3, i, referenceNs, deviceNs) + seen(155, i, referenceNs, deviceNs)) * triggerNs /
               deviceNs;
    };
    std::vector<double> work(count, 1);

    calcDutPhase(phase.data(), work.data(), count, deviceNs, triggerNs, referenceNs, 80e6);

    EXPECT_EQ(phase[0], 0);
    phase.erase(phase.begin());
    EXPECT_THAT(phase, Pointwise(DoubleNear(1e-6),
                                 tabulate(count - 1, [&](double i) { return device(i + 1) - device(-1); })));
}

TEST(Linearisation, TheWholeChainTurnsTheBeatOfAnUnevenSweepIntoOneTone)
{
    ASSERT_TRUE(test::succeeds(LoadDefaultConfiguration())); // 400 ns, 10 nm/s at 1550 nm
    constexpr double fringeStep = turn * 400e-9 * (299792458 * 10e-9 / 1550e-9 / 1550e-9) / 80e6;
    constexpr std::uint32_t count = 16384; // 102 fringes
    const auto phaseAt = [](double i) { return turn * 102 * i / count + 2 * std::sin(turn * i / count); };
    auto aux = tabulate(count, [&](double i) { return std::cos(phaseAt(i)); });
    auto first = tabulate<float>(count, [&](double i) { return std::cos(10 * phaseAt(i)); });
    auto second = tabulate<float>(count, [&](double i) { return std::sin(10 * phaseAt(i)); });
    std::vector<double> work(count);

    const float step =
        dataPhaseCorrect(aux.data(), first.data(), second.data(), count, work.data(), 400, 0, 80e6F);

    EXPECT_NEAR(step, fringeStep / 1.3, 1e-7);
    const auto lead = [&](std::size_t i) {
        return std::complex<double>(first[i], second[i]) *
               std::polar(1.0, -10.0 * step * static_cast<double>(i));
    };
    // Twice what the cut-off sinc leaves; without the linearisation the phase strays by 20 radians.
    for (std::size_t i = 100; i < count; i += 100)
        EXPECT_LT(std::abs(lead(i) - lead(100)), 0.06) << i;
    EXPECT_NEAR(std::abs(lead(100)), 1, 0.03);
}

template <class Real>
void checkResampling(void (*resample)(const Real*, float*, float*, int32_t, float*, Real))
{
    constexpr int count = 300;
    const auto phaseAt = [](double i) { return 1.3 * i + 2 * std::sin(i / 40); };
    auto phase = tabulate<Real>(count, phaseAt);
    auto first = tabulate<float>(count, [&](double i) { return std::cos(0.5 * phaseAt(i)); });
    auto second = tabulate<float>(count, [&](double i) { return std::sin(0.9 * phaseAt(i)); });
    std::vector<float> work(2 * count);

    resample(phase.data(), first.data(), second.data(), count, work.data(), 1);

    // The sum is cut off at the 13th zero, where a sinc still swings by 1 / (13 pi).
    EXPECT_EQ(first[0], 1);
    for (int i = 20; i < count; ++i) {
        EXPECT_NEAR(first[i], std::cos(0.5 * i), 0.03) << i;
        EXPECT_NEAR(second[i], std::sin(0.9 * i), 0.03) << i;
    }

    // Where the phase stands still, a tap has no spacing to measure its distance in.
    phase = {0, 1, 1, 2};
    first = {0, 100, 1, 0};
    resample(phase.data(), first.data(), second.data(), 4, work.data(), 0.5);
    constexpr float halfWay = 4 / turn;
    EXPECT_THAT(first, Pointwise(FloatNear(1e-6F), {0.0F, halfWay, 1.0F, halfWay}));
    resample(nullptr, nullptr, nullptr, -1, nullptr, 1);
}

TEST(Linearisation, BothChannelsMoveOntoEqualStepsOfThePhase)
{
    checkResampling(linearizeData_SincInterp_SandP_zyr);
    checkResampling(linearizeData_SincInterp_SandP32_zyr);
}

/// The resampling of one channel as it is defined: in the precision of the phase, by the C library's sine,
/// and with each product rounded to float before it is added.
template <class Real>
std::vector<float> resampledAsDefined(const std::vector<Real>& phase, const std::vector<float>& values,
                                      Real step)
{
    const int count = static_cast<int>(phase.size());
    std::vector<float> out(count);
    int j = 0;
    for (int i = 0; i < count; ++i) {
        const Real target = static_cast<float>(i) * step;
        while (j < count - 1 && phase[j + 1] < target)
            ++j;
        if (std::abs(target - phase[j]) <= Real(0.001) * step) {
            out[i] = values[j];
            continue;
        }
        for (int k = std::max(j - 13, 0); k <= j + 12 && k < count - 1; ++k) {
            const Real spacing = phase[k + 1] - phase[k];
            const Real x =
                ((target - phase[k]) / spacing) * Real{3.1415927F}; // single precision, as everywhere
            const Real weight = std::abs(spacing) < Real(1e-6) ? 0
                                : std::abs(x) < Real(1e-6)     ? 1
                                                               : std::sin(x) / x;
            out[i] += static_cast<float>(values[k] * weight);
        }
    }
    return out;
}

template <class Real>
void checkWeights(void (*resample)(const Real*, float*, float*, int32_t, float*, Real))
{
    // Hardly a grid point hits a sample, and the spacing swings by a tenth from one sample to the next.
    constexpr int count = 20000;
    constexpr Real step = 0.37;
    const auto phase = tabulate<Real>(
        count, [&](double i) { return step * (i + 40 * std::sin(i * 2e-4) + 0.05 * std::sin(0.7 * i)); });
    // No grid point reaches two of the ones, so each result is a single weight, added to nothing but zeros.
    auto first = tabulate<float>(count, [](double i) { return std::fmod(i, 40) == 0; });
    auto second = tabulate<float>(count, [](double i) { return std::fmod(i, 40) == 17; });
    const std::vector<float> firstDefined = resampledAsDefined(phase, first, step);
    const std::vector<float> secondDefined = resampledAsDefined(phase, second, step);
    std::vector<float> work(2 * count);

    resample(phase.data(), first.data(), second.data(), count, work.data(), step);

    // A weight's series is summed in float: against the defined weight it carries the roundings of the
    // reduced angle, the angle, the series and its four operations, and that of the defined value, under 4 of
    // the units here relative to the weight. A double phase reduces the angle before anything is rounded, so
    // that this holds even beside a zero. A float phase rounds the angle as well, the two ways apart by up
    // to 2.5 units relative to it; as x sinc'(x) stays within about 1, and nears 0 where a weight nears 1,
    // that moves a weight by as much in absolute terms, and by less than 6 units with the rest.
    const auto allowed = [](float defined) {
        constexpr double units = 6 * std::numeric_limits<float>::epsilon();
        return units * (std::is_same_v<Real, double> ? std::abs(defined) : 1);
    };
    for (int i = 0; static_cast<float>(i) * step < phase[count - 14]; ++i) {
        ASSERT_NEAR(first[i], firstDefined[i], allowed(firstDefined[i])) << i;
        ASSERT_NEAR(second[i], secondDefined[i], allowed(secondDefined[i])) << i;
    }
}

TEST(Linearisation, EachTapIsPlacedInThePrecisionOfThePhase)
{
    checkWeights(linearizeData_SincInterp_SandP_zyr);
    checkWeights(linearizeData_SincInterp_SandP32_zyr);
}

TEST(Linearisation, ARebuiltPhaseAdvancesByATurnFromWrapToWrap)
{
    struct Case {
        const char* what;
        std::vector<int> intervals; ///< the last one ends without a wrap
        std::vector<int> increments;
    };
    std::vector<int> dropout(36, 0);
    dropout.insert(dropout.end(), {3, 3, 4, 3});
    const Case cases[] = {
        {"the remainder comes last", {2, 4, 3, 2}, {2, 2, 2, 2, 3, 3, 3, 3, 4, 3, 3}},
        {"a short interval counts as 3", {1, 2, 1}, {3, 3, 3, 3}},
        {"a dropout", {3, 33, 3, 1}, dropout},
        {"no wrap", {3}, {0, 0, 0}},
    };
    for (const Case& sample : cases) {
        SCOPED_TRACE(sample.what);
        std::vector<double> phase;
        for (const int length : sample.intervals) {
            phase.insert(phase.end(), length, -1);
            phase.back() = length == 1 && phase.size() > 1 ? -1 : 0;
        }
        std::vector<float> phase32(phase.begin(), phase.end());
        std::vector<double> sums(phase.size(), 7);
        std::vector<float> sums32(phase.size(), 7);

        numericalPhaseDerivCalc64(phase.data(), sums.data(), 3, 10, static_cast<uint32_t>(phase.size()));
        numericalPhaseDerivCalc(phase32.data(), sums32.data(), 3, 10, static_cast<uint32_t>(phase.size()));

        double counts = 0;
        auto expected = tabulate(phase.size(), [&](double i) {
            return (counts += sample.increments.at(static_cast<std::size_t>(i))) / 10 * turn;
        });
        EXPECT_THAT(phase, Pointwise(DoubleNear(1e-5), expected));
        EXPECT_THAT(phase32, Pointwise(DoubleNear(1e-5), expected));
        expected.back() = counts;
        EXPECT_THAT(sums, Pointwise(DoubleNear(1e-5), expected));
    }

    float values[2] = {1, -1};
    float work[2];
    numericalPhaseDerivCalc(values, work, 0, 10, 2);
    EXPECT_THAT(values, Each(IsNan()));
}

} // namespace
