/*
 * Makes a short synthetic link and puts it through the light-path analysis against whatever
 * reference is loaded. loadSmallLink() has to run first, since judgeLink() relies on the trace it
 * leaves in the measurement slots. Most results are thrown away, because the calls themselves are
 * what is tried.
 */
#include "fuzz/support/LightPathUse.hpp"

#include "fuzz/support/Target.hpp"
#include "tests/instrument/measurement/SmallSlots.hpp"
#include "tests/instrument/measurement/lightpath/Features.hpp"

namespace fuzz {
namespace {

void readRecord(std::uint8_t slot)
{
    test::Verdict plot;
    LPA_GetPlotSegments(slot, 1, plot.x.data(), plot.y.data(), plot.colours.data(), plot.kinds.data(),
                        &plot.segmentCount, &plot.pointsPerSegment);
    test::featuresOf(slot);
    std::vector<char> text(WYX_LP_TEXT_BYTES);
    LPA_GetFilePaths(slot, text.data(), text.data(), text.data(), text.data());
    LPA_WriteFeatureSummary(slot, nowhere);
}

} // namespace

void loadSmallLink()
{
    constexpr std::uint32_t points = 300;
    constexpr double stepNs = 0.05; // 5 mm
    test::bindSmallSlots(2 * points);
    const std::span<float> amplitudes = test::loadDarkTrace(0, points, stepNs).traces().s.real;
    // The level halves at point 150, or 0.75 m, which is the loss. The two peaks below stand at 70
    // * 5 mm = 0.35 m and 230 * 5 mm = 1.15 m.
    std::ranges::fill(amplitudes.first(points / 2), 2e-5F);
    std::ranges::fill(amplitudes.last(points / 2), 1e-5F);
    amplitudes[70] = 5e-3F;
    amplitudes[230] = 2e-3F;
}

void judgeLink()
{
    const test::Verdict verdict = test::analyse(0, 0);
    expect(verdict.passed == 0 || verdict.segmentCount > 0, "a link without features doesn't pass");
    test::missingFeatures();
    readRecord(WYX_LP_REFERENCE);
    readRecord(WYX_LP_UNDER_TEST);

    // A reference can hold features that no analysis would give, so it is judged as a trace too.
    constexpr std::uint8_t copy = 2;
    // Works on a copy, so that what is stored and judged below isn't done to the reference itself.
    LPA_CopyLPTrace(WYX_LP_REFERENCE, copy);
    LPA_StoreReturnLossType(copy, WYX_LP_RETURN_LOSS_CORRECTED);
    LPA_CompareToReference(WYX_LP_REFERENCE, copy);
    LPA_CompareToReference(WYX_LP_UNDER_TEST, copy);
    LPA_ApplyGeneralTolerances(copy);
}

} // namespace fuzz
