#include "instrument/control/acquisition/LineFit.hpp"
#include "tests/support/Failures.hpp"

#include <wyx/acquisition.h>

#include <cmath>

namespace {

using namespace test;
using testing::ElementsAre;

/// Lorentzian lines of this depth and a half width of 400 samples, below a level of 2000.
std::vector<float> linesAt(std::initializer_list<double> centres, double depth)
{
    std::vector<float> samples(30'000, 2000);
    for (const double centre : centres) {
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] -=
                static_cast<float>(depth / (1 + std::pow((static_cast<double>(i) - centre) / 400, 2)));
    }
    return samples;
}

TEST(LineFit, FindsTheFirstLineBetweenSamples)
{
    EXPECT_NEAR(wyx::findLine(linesAt({20'000.4}, 1000)).value(), 20'000.4, 0.2);
    EXPECT_NEAR(wyx::findLine(linesAt({6'000.5, 25'000}, 1000)).value(), 6'000.5, 0.2);
    EXPECT_FALSE(wyx::findLine(linesAt({15'000}, 135)));
}

TEST(LineFit, SaysWhatIsMissing)
{
    const std::pair<std::vector<float>, const char*> cases[] = {
        {{}, "Maximum index outside range of curve"},
        {{500, 360, 500}, "Maximum index outside range of curve"},
        {{500, 300, 100, 240}, "Minimum index outside range of curve"},
        {{500, 300, 500}, "Start threshold index outside range of curve"},
        {{500, 300, 0, 500}, "Start threshold index outside range of curve"},
        {{2000, 1800, 1000, 0, 150}, "End threshold index outside range of curve"},
        {{500, 300, 200, 0, NAN, 500}, "No parabola fits the bottom of the dip"},
    };
    for (const auto& [samples, warning] : cases) {
        const LogCapture log;
        EXPECT_FALSE(wyx::findLine(samples));
        EXPECT_THAT(
            log.texts(),
            ElementsAre(warning,
                        "The attempt to calibrate the acquired data to the appropriate wavelength failed."));
    }
}

TEST(LineFit, AHostChoosesDepthAndFraction)
{
    float centre = 0;
    uint32_t first = 0, last = 0;
    const auto search = [&](const std::vector<float>& samples) {
        return FindFirstPeak_Research(samples.data(), samples.size(), &centre, &first, &last, 0.2F, 90);
    };
    // The spike at 1 has no sample below it, so the dip around 7 ends the search. The threshold is 80.
    ASSERT_TRUE(succeeds(search({500, 400, 500, 320, 180, 80, 20, 0, 20, 80, 180, 500})));
    EXPECT_NEAR(centre, 7, 1e-3);
    EXPECT_EQ(first, 4U);
    EXPECT_EQ(last, 10U);

    LogCapture log;
    EXPECT_EQ(search({500, 410, 500}), -1);
    EXPECT_THAT(log.texts(), testing::IsEmpty());
    EXPECT_TRUE(failsWith(search({500, 400, 500}), -2, wyx::wavelengthCalFailure));
    EXPECT_EQ(log.texts().front(), "Minimum index out of range");
}

} // namespace
