// Verdicts on feature lists that a host has filled in.
#include "tests/instrument/measurement/lightpath/Features.hpp"
#include "tests/support/Failures.hpp"

#include <limits>
#include <random>

namespace {

using namespace test;
using namespace testing;

// NaN compares false with every number, so a check written as "reject if below min or above max"
// would let it through. The tests below expect it to be refused.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The count has to be stored first, because a feature is refused at an index the announced list
// doesn't reach. A failed ASSERT leaves just this helper, not the test that called it.
void storeList(std::uint8_t slot, const std::vector<Feature>& features)
{
    ASSERT_TRUE(succeeds(LPA_StoreLPTraceInfo(slot, 0, static_cast<std::uint32_t>(features.size()), "")));
    for (std::uint32_t i = 0; i < features.size(); ++i)
        ASSERT_TRUE(succeeds(storeFeature(slot, i, features[i])));
}

/// 10 m of fibre with good connectors at these places, each of which may move by 5 cm.
std::vector<Feature> linkWith(const std::vector<double>& connectorsM)
{
    // The single stretch is split at each connector, so n connectors give 2n + 1 features with
    // connectors at the odd indices. The places have to ascend. For {2}, the stretch 0 to 10 is
    // cut to a width of 2, the connector takes 2 to 2.1, and a new stretch of 7.9 runs on to 10.
    std::vector<Feature> link{{WYX_LP_FIBER, 0, 0, 0, 10, {-200, 200}, {-0.1, 0.1}, {0, 10}}};
    for (const double at : connectorsM) {
        link.back().width = at - link.back().location;
        link.push_back({WYX_LP_PEAK, -50, 0.25, at, 0.1, {-200, -45}, {-0.5, 0.5}, {at - 0.05, at + 0.05}});
        link.push_back({WYX_LP_FIBER, 0, 0, at + 0.1, 9.9 - at, {-200, 200}, {-0.1, 0.1}, {0, 10}});
    }
    return link;
}

// Relies on the caller having stored the reference list. The call's status and the verdict are
// separate: a comparison that finds differences still succeeds, so a failing status is reported
// here and not mistaken for a failed trace.
bool passes(const std::vector<Feature>& link)
{
    storeList(WYX_LP_UNDER_TEST, link);
    EXPECT_TRUE(succeeds(LPA_CompareToReference(WYX_LP_REFERENCE, WYX_LP_UNDER_TEST)));
    return LPA_TracePassed() != 0;
}

TEST(LightPathComparison, EventsAreMatchedUpToTheMaximumLength)
{
    // The verdict and the outline can disagree on purpose. With a limit of 5 m, extra connectors
    // at 7 and 8 m are marked in lower case but don't fail the trace. In missing are indices into
    // the reference list.
    struct Case {
        std::vector<double> connectorsM;
        double maxLengthM;
        bool passes;
        const char* outline;
        std::vector<std::uint32_t> missing = {};
    };
    // The reference's connectors at 2, 4 and 6 m are its features 1, 3 and 5. Leaving out the one
    // at 4 m therefore misses 3 and the stretch behind it, 4. A connector at 4.04 m is inside the
    // window of 4 ± 0.05, one at 4.06 m is not.
    const std::vector<Case> cases{
        {{2, 4.04, 6}, 0, true, "FPFPFPF"},
        {{2, 4.06, 6}, 0, false, "FPFpFPF"},
        {{1, 2, 4, 6}, 0, false, "FpfPFPFPF"},
        {{2, 4, 6, 8}, 0, false, "FPFPFPFpf"},
        {{2, 6}, 0, false, "FPFPF", {3, 4}},
        {{2, 4}, 0, false, "FPFPF", {5, 6}},
        {{}, 0, false, "F", {1, 2, 3, 4, 5, 6}},
        {{2, 4, 7, 8}, 5, true, "FPFPFpfpf"},
        {{2, 4}, 5, true, "FPFPF"},
        {{2, 4, 4.9, 6}, 5, false, "FPFPFpfpf"},
        {{2, 6}, 5, false, "FPFPf", {3, 4}},
        {{2, 4, 6, 8}, 7, true, "FPFPFPFpf"},
    };
    storeList(WYX_LP_REFERENCE, linkWith({2, 4, 6}));
    LPA_StoreGeneralTolerances(WYX_LP_UNDER_TEST, -45, -70, 0.5, 0.1, 0.05);
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases.data());
        // The last argument switches the limit on, so a case with a length of 0 is compared over
        // the whole link.
        LPA_StoreMaxLength(WYX_LP_REFERENCE, c.maxLengthM, c.maxLengthM > 0);
        EXPECT_EQ(passes(linkWith(c.connectorsM)), c.passes);
        EXPECT_EQ(outlineOf(), c.outline);
        EXPECT_EQ(missingFeatures(), c.missing);
    }
}

TEST(LightPathComparison, EachWindowHoldsItsEdgeButNoNaN)
{
    const std::vector<Feature> good = linkWith({2});
    // Works on a copy of the good link and alters feature 1, its connector, so each check starts
    // from a link that passes.
    const auto changed = [&](auto change) {
        std::vector<Feature> link = good;
        change(link[1]);
        return link;
    };
    storeList(WYX_LP_REFERENCE, good);
    // Both values sit exactly on an edge of the windows -200 to -45 and -0.5 to 0.5. The next two
    // checks go 0.01 past them.
    EXPECT_TRUE(passes(changed([](Feature& f) { f.returnLoss = -45, f.insertionLoss = -0.5; })));
    EXPECT_FALSE(passes(changed([](Feature& f) { f.returnLoss = -44.99; })));
    EXPECT_FALSE(passes(changed([](Feature& f) { f.insertionLoss = -0.51; })));
    for (const auto value : {&Feature::returnLoss, &Feature::insertionLoss, &Feature::location})
        EXPECT_FALSE(passes(changed([&](Feature& f) { f.*value = nan; })));
    for (const auto window :
         {&Feature::returnLossWindow, &Feature::insertionLossWindow, &Feature::locationWindow}) {
        // Here the limit is NaN and the measured value is good. A window without a usable edge has
        // to fail the trace rather than admit everything.
        storeList(WYX_LP_REFERENCE, changed([&](Feature& f) { (f.*window).max = nan; }));
        EXPECT_FALSE(passes(good));
    }

    // Two empty lists have no difference between them, yet that must not count as a pass.
    storeList(WYX_LP_REFERENCE, {});
    EXPECT_FALSE(passes({}));
}

TEST(LightPathComparison, TheTraceTakesTheReferencesTypeOfReturnLoss)
{
    std::vector<Feature> link = linkWith({2, 4});
    // As stored, -45.25 is inside the window that ends at -45. The comparison converts the trace
    // to the reference's type and raises the value by 0.5 dB, twice a connector's loss of 0.25 dB.
    // The result, -44.75, is outside, and it replaces the stored value.
    link[3].returnLoss = -45.25;
    LPA_StoreReturnLossType(WYX_LP_REFERENCE, WYX_LP_RETURN_LOSS_CORRECTED);
    storeList(WYX_LP_REFERENCE, link);
    EXPECT_FALSE(passes(link));
    EXPECT_EQ(featuresOf()[3].returnLoss, -44.75);
}

TEST(LightPathComparison, AnEditThatContradictsTheVerdictWithdrawsIt)
{
    storeList(WYX_LP_REFERENCE, linkWith({2}));
    ASSERT_TRUE(passes(linkWith({2})));
    // The feature read back still carries the pass flag that the comparison gave it. Both edits
    // therefore claim a pass, and it is the return loss of -20, above the limit of -45, that
    // withdraws the verdict.
    Feature connector = featuresOf()[1];
    storeFeature(WYX_LP_UNDER_TEST, 1, connector);
    EXPECT_EQ(LPA_TracePassed(), 1);
    connector.returnLoss = -20;
    storeFeature(WYX_LP_UNDER_TEST, 1, connector);
    EXPECT_EQ(LPA_TracePassed(), 0);

    ASSERT_TRUE(passes(linkWith({2})));
    LPA_StoreLPTraceInfo(WYX_LP_UNDER_TEST, 0, 0, "");
    EXPECT_EQ(LPA_TracePassed(), 0);
}

TEST(LightPathComparison, AnyTwoListsAlignEachFeatureOnceAndInOrder)
{
    // The fixed seed makes a failing round repeatable. The raw output is reduced with % because
    // the standard leaves the results of its distributions to the implementation.
    std::mt19937 random(1);
    for (int round = 0; round < 500; ++round) {
        std::array<std::uint32_t, 2> sizes{};
        for (std::uint8_t slot = 0; slot < 2; ++slot) {
            // Every fourth round fills both lists with 99 features, the most a slot takes. The
            // other rounds have 0 to 7, so empty lists occur too. Places are whole numbers below
            // 50 and unsorted, which makes duplicates common, and about one in twenty is NaN.
            std::vector<Feature> list(sizes[slot] = round % 4 == 0 ? 99 : random() % 8);
            for (Feature& feature : list)
                feature = {.type = static_cast<std::uint32_t>(random() % 3),
                           .location = random() % 20 == 0 ? nan : static_cast<double>(random() % 50)};
            storeList(slot, list);
        }
        std::array<std::array<std::uint32_t, WYX_LP_MAX_ALIGNED>, 2> lists;
        std::uint32_t count = 0;
        ASSERT_TRUE(succeeds(LPA_AlignFeatures(0, 1, lists[0].data(), lists[1].data(), &count)));
        for (std::size_t side = 0; side < 2; ++side) {
            std::uint32_t next = 0;
            // The counter advances just where a feature is named, so the indices have to run 0, 1,
            // 2 and so on with gaps between them. Reaching the list's size afterwards proves that
            // none was dropped.
            for (std::uint32_t i = 0; i < count; ++i)
                ASSERT_TRUE(lists[side].at(i) == WYX_LP_NO_COUNTERPART || lists[side][i] == next++);
            ASSERT_EQ(next, sizes[side]);
        }
    }
}

TEST(LightPathComparison, WhatTheRecordsCannotHoldIsRefused)
{
    storeList(2, linkWith({2}));
    EXPECT_TRUE(failsWith(LPA_StoreLPTraceInfo(2, 0, 100, ""), -3, HasSubstr("100 features")));
    EXPECT_TRUE(failsWith(storeFeature(2, 3, {}), -3, HasSubstr("index 3")));
    EXPECT_TRUE(failsWith(storeFeature(2, 0, {.type = 3}), -3, HasSubstr("type 3")));
    EXPECT_TRUE(failsWith(LPA_StoreReturnLossType(2, 2), -3, HasSubstr("type 2")));
    EXPECT_TRUE(failsWith(LPA_CopyLPTrace(4, 2), -3, HasSubstr("slot 4")));
    EXPECT_TRUE(failsWith(LPA_CompareToReference(2, 4), -3, HasSubstr("slot 4")));
    // The slot still shows its three features, unpassed because nothing has compared them, so the
    // refused calls changed nothing.
    EXPECT_EQ(outlineOf(2), "fpf");
}

} // namespace
