// The production test of a link, from the sweep to the verdict and its files.
#include "tests/instrument/measurement/lightpath/Features.hpp"
#include "tests/system/Host.hpp"
#include "tests/system/LightPathStation.hpp"

#include <wyx/curves.h>

#include <filesystem>
#include <functional>

namespace {

using namespace test;
using namespace testing;

/// Two connectors, a lossy splice between them, a good splice too slight to be an event, and an open end.
sim::Fibre goodLink()
{
    return {.lengthM = 12,
            .reflections = {{2, -45}, {8, -52}, {12, -14.7}},
            .losses = {{2, 0.3}, {5, 1.5}, {8, 0.2}, {10, 0.2}}};
}

class LightPath : public Test {
protected:
    /// A station that judges by the general tolerances and reports into the folder of the reference.
    LightPath()
    {
        startCalibrated({}, wideRange);
        // Without the window, the side lobes of the open end lie above the scatter for metres.
        kv::throwIfFailed(ZYRSDK_SetFreqFilterFlag(1));
        kv::throwIfFailed(LPA_LoadConfigFile(writeLightPathStation(pathOf("good")).c_str()));
    }

    static bool passes(const sim::Fibre& link)
    {
        sim::connect(link);
        acquire(0, wideRange);
        return analyse(0, 14).passed != 0;
    }

    /// Without the last stretch, which lies behind the open end and holds only its side lobes and noise.
    static std::string linkOutline()
    {
        const std::string outline = outlineOf();
        return outline.substr(0, outline.size() - 1);
    }

    /// An open end is beyond any general tolerance, so it gets windows of its own, as an engineer would do.
    static void keepAsReference()
    {
        Feature openEnd = featuresOf().at(7);
        openEnd.returnLossWindow = {-16, -13};
        openEnd.insertionLossWindow = {5, 30};
        kv::throwIfFailed(storeFeature(WYX_LP_UNDER_TEST, 7, openEnd));
        kv::throwIfFailed(LPA_SaveBinarySegments(0));
        kv::throwIfFailed(LPA_SetConfig(pathOf("good").c_str(), "", 1, 0, pathOf("results").c_str()));
    }
};

TEST_F(LightPath, FeaturesAgreeWithTheLink)
{
    EXPECT_FALSE(passes(goodLink()));
    ASSERT_EQ(linkOutline(), "FPFDFPFp");
    const std::vector<Feature> features = featuresOf();

    for (const auto& [index, positionM] : {std::pair{1, 2}, {3, 5}, {5, 8}, {7, 12}}) {
        EXPECT_LT(features[index].location, positionM);
        EXPECT_GT(features[index].location + features[index].width, positionM);
    }
    for (std::size_t i = 0; const double lossDb : {0.0, 0.3, 0.0, 1.5, 0.0, 0.2, 0.2})
        EXPECT_NEAR(features[i++].insertionLoss, lossDb, 0.1);

    EXPECT_NEAR(features[1].returnLoss, -45, 0.2);
    EXPECT_NEAR(features[5].returnLoss, -52, 0.2);
    EXPECT_NEAR(features[7].returnLoss, -14.7, 0.2);
    LPA_StoreReturnLossType(WYX_LP_UNDER_TEST, WYX_LP_RETURN_LOSS_AS_MEASURED);
    EXPECT_NEAR(featuresOf()[1].returnLoss, -45, 0.2);
    EXPECT_NEAR(featuresOf()[5].returnLoss, -52 - 2 * 1.8, 0.2);
    EXPECT_NEAR(featuresOf()[7].returnLoss, -14.7 - 2 * 2.2, 0.2);
}

TEST_F(LightPath, APortWithNothingConnectedFails)
{
    EXPECT_TRUE(passes({.lengthM = 20}));
    EXPECT_FALSE(passes({}));
    char text[ZYRSDK_TEXT_BYTES];
    require(ZYRSDK_GetLastErrorMessage(text));
    EXPECT_THAT(std::string(text), EndsWith(" dB/mm, far less than any fibre scatters: is it connected?"));
    EXPECT_EQ(outlineOf(), "");
}

TEST_F(LightPath, EachFaultFailsItsFeatureAgainstTheSummaryOfAGoodLink)
{
    passes(goodLink());
    keepAsReference();

    struct Case {
        const char* what;
        std::function<void(sim::Fibre&)> change;
        std::string outline;
        std::vector<std::uint32_t> missing = {};
    };
    const std::string flawless = "FPFDFPFP";
    const std::vector<Case> cases{
        {"the same link", [](sim::Fibre&) {}, flawless},
        {"other glass", [](sim::Fibre& f) { f.seed = 2; }, flawless},
        // It measures -42.6 dB, which only the correction shows to be too much.
        {"a connector that reflects", [](sim::Fibre& f) { f.reflections[1].returnLossDb = -39; }, "FPFDFpFP"},
        {"a connector that loses", [](sim::Fibre& f) { f.losses[0].lossDb = 2; }, "FpFDFPFP"},
        {"a worse splice", [](sim::Fibre& f) { f.losses[3].lossDb = 0.5; }, "FPFDFPfP"},
        {"a moved connector", [](sim::Fibre& f) { f.reflections[0].positionM = f.losses[0].positionM = 2.1; },
         "FpFDFPFP"},
        {"a crack",
         [](sim::Fibre& f) {
             f.reflections.push_back({3.5, -65});
         },
         "FPFpfDFPFP"},
        {"a missing connector",
         [](sim::Fibre& f) {
             f.reflections.erase(f.reflections.begin());
             f.losses[0].lossDb = 0;
         },
         "FDFPFP",
         {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::Fibre link = goodLink();
        c.change(link);
        EXPECT_EQ(passes(link), c.outline == flawless);
        EXPECT_EQ(linkOutline(), c.outline);
        EXPECT_EQ(missingFeatures(), c.missing);
    }
}

TEST_F(LightPath, SegmentFilesLoadAgainAndHoldTheirEvents)
{
    passes(goodLink());
    ASSERT_TRUE(succeeds(LPA_SaveBinarySegments(1)));
    std::vector<std::string> names;
    for (const auto& file : std::filesystem::directory_iterator(pathOf("lpaevaltemp")))
        names.push_back(file.path().filename());
    EXPECT_THAT(names, UnorderedElementsAre("feature2.zyr", "feature4.zyr", "feature6.zyr", "feature8.zyr",
                                            "feature_summary.txt"));

    ASSERT_TRUE(succeeds(ZYRSDK_LoadBinaryFile(1, pathOf("lpaevaltemp/feature6.zyr").c_str())));
    const Curve segment = readCurve(1, WYX_GRAPH_AMPLITUDE, 0, 14);
    const Feature connector = featuresOf().at(5);
    EXPECT_NEAR(segment.x.front(), connector.location, 0.001);
    EXPECT_NEAR(segment.x.back(), connector.location + connector.width, 0.001);
    EXPECT_NEAR(segment.peak().x, 8, 0.001);
    EXPECT_NEAR(returnLossDb(1, 8), -52 - 2 * 1.8, 0.2);
}

} // namespace
