#include "instrument/control/alignment/Scores.hpp"
#include "instrument/control/acquisition/Sweep.hpp"
#include "instrument/control/profile/ProfileRecord.hpp"
#include "instrument/numeric/Units.hpp"
#include "tests/instrument/Bench.hpp"
#include "tests/support/Files.hpp"
#include "tests/support/Process.hpp"

#include <wyx/alignment.h>
#include <wyx/front_end.h>
#include <wyx/switches.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include <sys/resource.h>

namespace {

using namespace test;
using testing::ElementsAre;
using testing::FieldsAre;
using testing::HasSubstr;
using testing::IsNan;

constexpr float notMeasured = NAN;
constexpr std::uint8_t announceReadOut = 0x0D;

// Motors that are one width from their optimum have a misalignment of a half.
const sim::Setup halfMisaligned{.optics = {.internalFibreM = 0},
                                .alignment = {.optimumSteps = {{3, 3900}, {4, 3100}}}};

TEST(AlignmentTerms, AreTheFringesAndTheLevelsOfTheLight)
{
    prepareInstrument(halfMisaligned);
    require(setSpinSwitchPos(1));
    float a = 0, b = 0, c = 0;
    ASSERT_TRUE(succeeds(acqAlignTerms(1540, 0, 0, &a, &b, &c)));
    EXPECT_NEAR(sim::journal().sweeps.back().startNm, 1540, 0.01);
    EXPECT_EQ(sim::journal().sweeps.back().samples, 4096U); // 64 x 400 ns / 8 ns, rounded up

    // Averaging four samples takes 1 % off fringes that are 50 samples long.
    EXPECT_NEAR(a, 50 * 0.99, 0.2);
    EXPECT_NEAR(b, 15, 0.1);
    EXPECT_NEAR(c, 25, 0.1);

    // Unscaled, each of 32 values is 4096 / 128 times the amplitude, which is 25 % of 8000 counts.
    ASSERT_TRUE(succeeds(acqAlignTerms(1540, 0, 8, &a, &b, &c)));
    EXPECT_NEAR(c / (100 * 32 * 32), 2000, 5);

    require(setSpinSwitchPos(0));
    require(Set_ADC_ACDC(1, 0));
    float s = 0, p = 0;
    ASSERT_TRUE(succeeds(acqAlignTermsSP(1550, 0, 0, &s, &p)));
    EXPECT_NEAR(s, 5 * (60 + 5), 4); // with the converter's offsets
    EXPECT_NEAR(p, 5 * (4000 - 7), 4);
}

TEST(AlignmentTerms, AreRefusedBeforeASweepThatCouldNotGiveThem)
{
    prepareInstrument();
    for (const auto& [lowNm, delayNs] : {std::pair{1540.0F, 100.0F},
                                         {1540, 90}, // the band would end at bin 147 of 128
                                         {1540, 500},
                                         {1540, -8},
                                         {1540, 1e-20F},
                                         {1540, NAN},
                                         {0, 0},
                                         {NAN, 0}}) {
        float a = 0, b = 0, c = 0;
        EXPECT_EQ(acqAlignTerms(lowNm, 0, delayNs, &a, &b, &c), -3) << lowNm << " nm, " << delayNs << " ns";
        EXPECT_THAT((std::array{a, b, c}), testing::Each(IsNan()));
    }
    EXPECT_THAT(sim::journal().commands, testing::IsEmpty());
}

/// How often the laser was taken back to the start of its range since its last sweep.
long resetsAfterTheSweep()
{
    const std::vector<std::string>& texts = sim::journal().laserTexts;
    const auto sweep = std::find(texts.rbegin(), texts.rend(), "SCAN");
    return std::count_if(texts.rbegin(), sweep,
                         [](const std::string& text) { return text.starts_with("WAV "); });
}

// The sweep resets the laser, and so does the caller after a sweep that succeeded or failed. A calculation
// that fails after it leaves the laser as it is.
TEST(AlignmentTerms, ResetTheLaserAfterTheSweepButNotAfterAFailedCalculation)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "Freed memory is held back here, so a limit would stop the sweep before the calculation.";
#endif
    prepareInstrument();
    require(setSpinSwitchPos(1));
    constexpr float lowNm = 1540;
    constexpr std::uint32_t samples = 1 << 18;
    constexpr float spinnerDelayNs = 400.0F * 64 / samples; // a sweep of that many samples, at 400 ns
    float a = 0, b = 0, c = 0;
    ASSERT_TRUE(succeeds(acqAlignTerms(lowNm, 0, spinnerDelayNs, &a, &b, &c)));
    EXPECT_EQ(resetsAfterTheSweep(), 2);

    sim::failCommand(announceReadOut, 4);
    EXPECT_NE(acqAlignTerms(lowNm, 0, spinnerDelayNs, &a, &b, &c), 0);
    EXPECT_EQ(resetsAfterTheSweep(), 2);

    // The transforms of a sweep twice as long need new memory, which the limit withholds. A bare sweep of
    // that length goes first, so that the heap holds what the sweep itself needs.
    wyx::acquireData(static_cast<float>(wyx::positionScale(400)) / lowNm, 2 * samples, wyx::allChannels);
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    const rlimit unlimited = limit;
    limit.rlim_cur = mappedBytes() + (1 << 20);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
    const int status = acqAlignTerms(lowNm, 0, spinnerDelayNs / 2, &a, &b, &c);
    setrlimit(RLIMIT_AS, &unlimited);
    EXPECT_TRUE(failsWith(status, -1, HasSubstr("Failed perform FFT")));
    EXPECT_EQ(resetsAfterTheSweep(), 1);
}

TEST(AlignmentWindows, LieInsideTheConfiguredRange)
{
    const auto windowsOf = [](float startNm, float endNm) {
        wyx::profile().startNm = startNm;
        wyx::profile().endNm = endNm;
        return wyx::getAlignmentWindows();
    };
    EXPECT_THAT(windowsOf(1510, 1570),
                ElementsAre(FieldsAre(1515, 1517.5), FieldsAre(1540, 1542.5), FieldsAre(1565, 1567.5)));
    EXPECT_THAT(windowsOf(1512.3F, 1567.9F),
                ElementsAre(FieldsAre(1515, 1517.5), FieldsAre(1540, 1542.5), FieldsAre(1560, 1562.5)));
}

TEST(AlignmentScores, FollowTheirFormulasAndLimits)
{
    const auto is = [](bool pass, float value) {
        return FieldsAre(pass, testing::NanSensitiveFloatNear(value, 1e-3F), testing::_);
    };
    const auto spin = [](float a1, float a2, float a3) { return wyx::spinScoreOf({{{a1}, {a2}, {a3}}}); };
    EXPECT_THAT(spin(10, 10, 10), is(true, 100));
    EXPECT_THAT(spin(6.5, 11.5, 9), is(true, 93.25));
    EXPECT_THAT(spin(6, 10, 10), is(false, 94));
    EXPECT_THAT(spin(10, 10, 12), is(false, 97));
    EXPECT_THAT(spin(10, notMeasured, 10), is(false, notMeasured));
    EXPECT_EQ(spin(7, 8, 9).columns, "7.00\t8.00\t9.00\t2.00\t96.50");

    const auto sp = [](float lastC, float lastP) {
        return wyx::spScoreOf({{{0, 21, 20}, {0, 20, 22}, {0, 20, lastC}}},
                              {{{110, 100}, {200, 220}, {300, lastP}}});
    };
    EXPECT_THAT(sp(23, 330), is(true, 94));
    EXPECT_THAT(sp(25, 330), is(false, 94));
    EXPECT_THAT(sp(23, 350), is(false, 92));
    EXPECT_THAT(sp(23, 1500), is(false, 0));
    EXPECT_THAT(sp(notMeasured, 330), is(false, 94));
    EXPECT_THAT(sp(23, notMeasured), is(false, notMeasured));
    EXPECT_EQ(sp(23, 330).columns,
              "110.00\t200.00\t300.00\t100.00\t220.00\t330.00\t10.00\t20.00\t30.00\t94.00\t1.00\t2.00\t3.00");

    const auto normal = [](wyx::SpinTerms last) {
        return wyx::signalsAreNormal({{{200, 80, 80}, {0.1F, 0.1F, 0.1F}, last}});
    };
    EXPECT_TRUE(normal({10, 10, 10}));
    for (const wyx::SpinTerms last :
         {wyx::SpinTerms{201, 10, 10}, {10, 81, 10}, {10, 10, 81}, {10, 10, 0.09F}, {}})
        EXPECT_FALSE(normal(last)) << last.a << " " << last.b << " " << last.c;
}

TEST(AlignmentScores, ComeFromThreeSweepsAndNeedThemAll)
{
    prepareInstrument();
    require(setSpinSwitchPos(1));
    std::ofstream trace(pathOf("trace.txt"));
    std::uint8_t pass = 0;
    float score = 0;
    ComputeSpinAlignmentScore(&trace, 1, &pass, &score);
    EXPECT_EQ(pass, 1);
    EXPECT_NEAR(score, 100, 0.2);
    const auto from = [](double nm) {
        return testing::Field(&sim::SweepRecord::startNm, testing::DoubleNear(nm, 0.01));
    };
    EXPECT_THAT(sim::journal().sweeps, ElementsAre(from(1535), from(1548), from(1560)));
    EXPECT_THAT(readFile(pathOf("trace.txt")),
                testing::MatchesRegex("(65535\t){3}(9\\.[89][0-9]\t){3}0\\.[0-9]{2}\t99\\.[0-9]{2}\n"));

    sim::failCommand(announceReadOut, 4, 1);
    ComputeSpinAlignmentScore(nullptr, 0, &pass, &score);
    EXPECT_EQ(pass, 0);
    EXPECT_THAT(score, IsNan());

    // Terms that were never measured must not pass for a verdict.
    EXPECT_TRUE(wyx::checkAlignmentTerms());
    sim::failCommand(announceReadOut, 4);
    EXPECT_TRUE(
        failsWith(kv::guarded([] { wyx::checkAlignmentTerms(); }), -1, HasSubstr("Reading DDR2 failed")));
}

} // namespace
