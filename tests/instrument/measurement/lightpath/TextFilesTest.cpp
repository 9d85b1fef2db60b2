// The summary and the configuration, against texts written out by hand.
#include "tests/instrument/measurement/lightpath/Features.hpp"
#include "tests/support/Failures.hpp"
#include "tests/support/Files.hpp"
#include "tests/support/Locale.hpp"

#include <cmath>
#include <filesystem>

namespace {

using namespace test;
using namespace testing;

// Serves both as input and as the expected output, byte for byte. Number formats such as 5e-05 and
// the double spaces behind (RL) and (IL) are therefore part of what is tested. It has to be
// defined above summary, which is built from it when the program starts.
const std::string parameters = "[Params]\n"
                               "Characteristic Length (m)=0.1\n"
                               "Drop Length (m)=0.02\n"
                               "Feature Extract Length (m)=0.15\n"
                               "Peak Detect Ratio (lin)=4000\n"
                               "Peak Dead Zone (m)=5e-05\n"
                               "Drop Detect Ratio (lin)=1.5\n"
                               "Integration Length (m)=0.5\n"
                               "(RL)  Peak Tolerance (dB)=-40\n"
                               "(RL)  Drop Tolerance (dB)=-70\n"
                               "(IL)  Loss Tolerance (dB)=0.75\n"
                               "(IL)  Splice Loss Tolerance (dB)=0.3\n"
                               "Location Tolerance (m)=0.05\n"
                               "Maximum Length (m)=1234.56\n"
                               "Use Maximum Length=TRUE\n"
                               "Return Loss Type=1\n";
const std::string tableHead =
    "[Feature Specific Tolerances]\n"
    "Num\tType\tRetLoss(dB)\tInsLoss(dB)\tLocation(m)\tWidth(m)\tInput Level(dB)\tOutput Level(dB)\t"
    "Splice Location(m)\tMinRetLoss(dB)\tMaxRetLoss(dB)\tMinInsLoss(dB)\tMaxInsLoss(dB)\t"
    "MinLoc(dB)\tMaxLoc(dB)\tPass/Fail\n" +
    std::string(217, '*') + "\n";
// The thirteen numbers of the second row all differ, so a column that is read into the wrong field
// shows up.
const std::string summary =
    parameters + tableHead +
    "1\tFiber\t0\t0.01\t0.5\t1.4\t-100\t-100.02\t1.1\t-200\t200\t-0.3\t0.3\t0.45\t2\tPass\n"
    "2\tPeak\t-45.5\t0.25\t1.9\t0.2\t-100.02\t-100.52\t2\t-200\t-40\t-0.5\t0.75\t1.85\t1.95\tPass\n"
    "3\tDrop\t-60\t1\t3\t0.3\t-101\t-103\t3.15\t-200\t-70\t-2\t2\t2.95\t3.05\tFail\n";

/// Writes a file, and its folder, and gives its path.
std::string fileWith(const std::string& text, const std::string& name = "input.txt")
{
    // A name may contain folders, as the configuration test's does, and they have to exist before
    // the file can be written.
    std::filesystem::create_directories(std::filesystem::path(pathOf(name)).parent_path());
    writeFile(pathOf(name), text);
    return pathOf(name);
}

// Goes through a real file, so the comparison covers the bytes on disk. EXPECT is used because
// ASSERT can't leave a function that returns a value.
std::string summaryOf(std::uint8_t slot)
{
    EXPECT_TRUE(succeeds(LPA_WriteFeatureSummary(slot, pathOf("output.txt").c_str())));
    return readFile(pathOf("output.txt"));
}

struct Paths {
    char output[WYX_LP_TEXT_BYTES]{}, folder[WYX_LP_TEXT_BYTES]{}, name[WYX_LP_TEXT_BYTES]{},
        temp[WYX_LP_TEXT_BYTES]{};
    // Must stay declared after the buffers. Members are initialised in this order, so if status
    // came first, the empty initialisers would wipe the texts that LPA_GetFilePaths had just
    // written.
    int status;

    explicit Paths(std::uint8_t slot) : status(LPA_GetFilePaths(slot, output, folder, name, temp)) {}
};

TEST(LightPathFiles, ASummaryReadsIntoTheRightFieldsAndIsWrittenBackUnchanged)
{
    // With a decimal comma in force, reading or writing through the locale would turn 0.1 into
    // something else. The files use a point whatever the locale is.
    useDecimalCommaLocale();
    ASSERT_TRUE(succeeds(LPA_LoadReferenceFile(2, fileWith(summary).c_str())));
    // Everything below looks at slot 3, so the copy has to carry the parameters and the table as
    // completely as the file did.
    ASSERT_TRUE(succeeds(LPA_CopyLPTrace(2, 3)));
    EXPECT_EQ(summaryOf(3), summary);

    // One array takes the seven processing parameters, the five tolerances and the maximum length,
    // in the order of the file.
    std::array<double, 13> v{};
    std::uint8_t useMaxLength = 0, type = 0;
    LPA_RetrieveProcessingParams(3, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]);
    LPA_RetrieveGeneralTolerances(3, &v[7], &v[8], &v[9], &v[10], &v[11]);
    LPA_RetrieveMaxLength(3, &v[12], &useMaxLength);
    LPA_RetrieveReturnLossType(3, &type);
    // The values come back rounded to single precision, which is why 0.1 is expected as 0.1F.
    // Numbers such as 0.75 or 4000 are exact either way and need no suffix.
    EXPECT_THAT(
        v, ElementsAre(0.1F, 0.02F, 0.15F, 4000, 5e-5F, 1.5, 0.5, -40, -70, 0.75, 0.3F, 0.05F, 1234.56F));
    EXPECT_TRUE(useMaxLength == 1 && type == 1);
    EXPECT_THAT(featuresOf(3)[1], FieldsAre(WYX_LP_PEAK, -45.5, 0.25, 1.9F, 0.2F, FieldsAre(-200, -40),
                                            FieldsAre(-0.5, 0.75), FieldsAre(1.85F, 1.95F), 1U));

    // A stretch may begin anywhere between the centres of its neighbours.
    LPA_ApplyGeneralTolerances(3);
    // The first stretch has no left neighbour, so its window starts at its own place less the
    // tolerance, 0.5 - 0.05 = 0.45. It ends at the peak's centre, 1.9 + 0.2 / 2 = 2. The loss
    // windows of the peak and the drop become ±0.75 in place of their own, and the drop's verdict
    // stays.
    EXPECT_THAT(summaryOf(3), AllOf(HasSubstr("\t-200\t200\t-0.3\t0.3\t0.45\t2\tPass\n2"),
                                    HasSubstr("\t-200\t-40\t-0.75\t0.75\t1.85\t1.95\tPass\n3"),
                                    EndsWith("\t-200\t-70\t-0.75\t0.75\t2.95\t3.05\tFail\n")));
}

TEST(LightPathFiles, NeitherTheNumberNorTheVerdictOfARowIsBelieved)
{
    // The verdict follows from the values. Row 1 says Pass, but -30 is above its limit of -40. Row
    // 2 says Fail but is inside its windows. Row 3 has no verdict and passes with -80. The rows
    // also mix in spaces for tabs, odd capitals, Windows line ends and an unknown type, which is
    // read as fibre.
    const std::string text = tableHead + "4000000000 pEAK -30 0 1 1 0 0 0 -200 -40 -1 1 0 2 Pass\r\n"
                                         "0 glass 0 0 1 1 0 0 0 -200 200 -1 1 0 2 Fail\r\n"
                                         "3 Drop -80 0 1 1 0 0 0 -200 -70 -1 1 0 2\r\n";
    ASSERT_TRUE(succeeds(LPA_LoadReferenceFile(WYX_LP_UNDER_TEST, fileWith(text).c_str())));
    EXPECT_EQ(outlineOf(), "pFD");
    // Rows are numbered afresh from 1 on writing, so neither 4000000000 nor 0 survives.
    EXPECT_THAT(summaryOf(WYX_LP_UNDER_TEST), AllOf(HasSubstr("\n1\tPeak\t"), HasSubstr("\n2\tFiber\t"),
                                                    EndsWith("\t-70\t-1\t1\t0\t2\tPass\n")));
    EXPECT_EQ(LPA_TracePassed(), 0);

    // A file without a table leaves an empty list, which has no passing verdict and is written
    // back without the table's head.
    ASSERT_TRUE(succeeds(LPA_LoadReferenceFile(WYX_LP_UNDER_TEST, fileWith(parameters).c_str())));
    EXPECT_EQ(LPA_TracePassed(), 0);
    EXPECT_EQ(summaryOf(WYX_LP_UNDER_TEST), parameters);
}

TEST(LightPathFiles, AFaultyParameterFileLeavesTheRecordAsItWas)
{
    const std::string row = "1 Peak -50 0 1 1 0 0 0 -200 -40 -1 1 0 2 Pass\n";
    std::string longest = tableHead;
    for (int i = 0; i < 99; ++i)
        longest += row;
    // Exactly 99 rows are still accepted. The first case below adds one more to the same text.
    ASSERT_TRUE(succeeds(LPA_LoadReferenceFile(0, fileWith(longest).c_str())));
    ASSERT_TRUE(succeeds(LPA_LoadReferenceFile(0, fileWith(summary).c_str())));

    // A fault in row 2 must also undo row 1, which was fine. 1e39 is a valid double but exceeds
    // the largest float, about 3.4e38. 257 would turn into the valid type 1 if it were cut to a
    // byte. The decimal comma in 0,05 is refused rather than read as 0.
    const std::vector<std::tuple<std::string, int, const char*>> cases{
        {longest + row, -2, "more than 99"},
        {tableHead + row + "2 Peak -50 0 1 1 0 0 0 -200 -40 -1 1 0\n", -2, "Row 2"},
        {tableHead + "1 Peak -50 0 1 1 0 0 0 -200 nan -1 1 0 2 Pass\n", -2, "Row 1"},
        {tableHead + "1 Peak -50 0 1 1 0 0 0 -200 1e39 -1 1 0 2 Pass\n", -2, "Row 1"},
        {tableHead + "1x Peak -50 0 1 1 0 0 0 -200 -40 -1 1 0 2 Pass\n", -2, "Row 1"},
        {"Return Loss Type=corrected\n", -2, "Invalid Return Loss Type in config file"},
        {"Return Loss Type=257\n", -2, "Invalid Return Loss Type in config file"},
        {"Location Tolerance (m)=0,05\n", -1, "Location Tolerance"},
    };
    for (const auto& [text, status, errorText] : cases)
        EXPECT_TRUE(
            failsWith(LPA_LoadReferenceFile(0, fileWith(text).c_str()), status, HasSubstr(errorText)));
    EXPECT_TRUE(failsWith(LPA_LoadReferenceFile(0, pathOf("absent").c_str()), -2,
                          "The specified file could not be opened for read access."));
    // Nothing reloads the slot between the cases, so this one check covers the damage that any of
    // them could have done.
    EXPECT_EQ(summaryOf(0), summary);
}

TEST(LightPathFiles, WhatCannotBeWrittenIsReported)
{
    const std::string path = fileWith(summary);
    ASSERT_TRUE(succeeds(LPA_LoadReferenceFile(WYX_LP_UNDER_TEST, path.c_str())));
    EXPECT_EQ(LPA_WriteFeatureSummary(WYX_LP_UNDER_TEST, nullptr), -2);
    EXPECT_EQ(LPA_WriteFeatureSummary(WYX_LP_UNDER_TEST, pathOf("absent/summary.txt").c_str()), -2);
    // The path leads through input.txt, which is a file, so no folder can be created below it.
    EXPECT_TRUE(failsWith(LPA_SetOutputFilepath(WYX_LP_UNDER_TEST, (path + "/below").c_str()), -2,
                          "The specified path could not created."));

    // Without a measurement there is no segment, and then no summary either.
    ASSERT_TRUE(succeeds(LPA_SetOutputFilepath(WYX_LP_UNDER_TEST, pathOf("a/b").c_str())));
    EXPECT_TRUE(failsWith(LPA_SaveBinarySegments(0), -2, HasSubstr("No measurement")));
    EXPECT_TRUE(std::filesystem::is_empty(pathOf("a/b")));

    // Numbers that wouldn't read back.
    LPA_StoreGeneralTolerances(WYX_LP_UNDER_TEST, -40, -70, std::nan(""), 0.3, 0.05);
    EXPECT_TRUE(failsWith(LPA_WriteFeatureSummary(WYX_LP_UNDER_TEST, path.c_str()), -2,
                          "The summary can't hold nan as the (IL)  Loss Tolerance (dB)."));
    // There is still no measurement, yet the complaint is now about the number. The summary's
    // values are thus checked before the measurement is looked for, and the folder stays empty.
    EXPECT_TRUE(failsWith(LPA_SaveBinarySegments(0), -2, HasSubstr("nan as the (IL)")));
    EXPECT_TRUE(std::filesystem::is_empty(pathOf("a/b")));
    LPA_StoreGeneralTolerances(WYX_LP_UNDER_TEST, -40, -70, 0.75, 0.3, 0.05);
    const Feature drop = featuresOf().at(2);
    Feature endless = drop;
    // Fits a double but becomes minus infinity in single precision, and that is how the message
    // names it. The message counts features from 1, so index 2 is its feature 3.
    endless.width = -1e39;
    storeFeature(WYX_LP_UNDER_TEST, 2, endless);
    EXPECT_TRUE(failsWith(LPA_WriteFeatureSummary(WYX_LP_UNDER_TEST, path.c_str()), -2,
                          "The summary can't hold -inf as the Width(m) of feature 3."));
    // The refused summaries were aimed at the very file that was loaded, so this shows that the
    // target isn't emptied before the values are checked.
    EXPECT_EQ(readFile(path), summary);
    storeFeature(WYX_LP_UNDER_TEST, 2, drop);

    // The summary is longer than 600 bytes, so the write breaks off part of the way. The old text
    // has to survive that. The values were put back above, so the size is the sole reason to fail,
    // and the limit holds until the end of the test.
    const FileSizeLimit fullDisk(600);
    EXPECT_EQ(LPA_WriteFeatureSummary(WYX_LP_UNDER_TEST, path.c_str()), -2);
    EXPECT_EQ(readFile(path), summary);
}

TEST(LightPathFiles, AConfigurationFromWindowsReadsAndKeepsItsOtherLines)
{
    const std::string reference = fileWith(summary, "RezizUzer/good/link/feature_summary.txt");
    // These lines, among them a comment and a key that LPA_SetConfig has no argument for, have to
    // come through the rewrite below untouched, Windows line ends included.
    const std::string head = "[RezizUzer]\r\n; station 4\r\nTempFolder=\"$AppDir\\tmp\"\r\n";
    const std::string text = head + "ReferenceFolderPath=\"$AppDir\\good\\link\"\r\nDefaultParamFile=\r\n"
                                    "CompareToReference=TRUE\r\nUseGeneralTolerances=false\r\n"
                                    "OutputFolder=\"$AppDir\\out\"\r\n";
    const std::string path = fileWith(text);
    // No slot 4 exists, but the folder for temporary files is given even so. Before a
    // configuration is loaded, it is a default.
    EXPECT_EQ(Paths(4).status, -3);
    EXPECT_EQ(Paths(4).temp, pathOf("lpaevaltemp/"));

    ASSERT_TRUE(succeeds(LPA_LoadConfigFile(path.c_str())));
    EXPECT_TRUE(LPA_ConfigValid() && LPA_UsingReference());
    EXPECT_EQ(outlineOf(WYX_LP_REFERENCE), "FPd");
    // Backslashes have become slashes, and $AppDir stands for the RezizUzer folder in the
    // reference and temporary paths. The output path keeps $AppDir as it was written.
    const Paths paths(WYX_LP_REFERENCE);
    EXPECT_EQ(paths.name, reference);
    EXPECT_EQ(paths.folder, pathOf("RezizUzer/good/link"));
    EXPECT_EQ(paths.temp, pathOf("RezizUzer/tmp"));
    EXPECT_STREQ(paths.output, "$AppDir/out");
    {
        // The inner block ends the limit before the writes that are meant to succeed.
        const FileSizeLimit fullDisk(20);
        EXPECT_EQ(LPA_SetConfig("a", "b", 0, 1, "c"), -2);
    }
    // A line break inside a value would add a TempFolder line of its own to the file, so the value
    // is refused. The file must be unchanged after this refusal and after the failed write above.
    EXPECT_EQ(LPA_SetConfig("a\nTempFolder=/", "b", 0, 1, "c"), -3);
    EXPECT_EQ(readFile(path), text);

    // The new settings name this file, so it has to exist before they are applied.
    fileWith(parameters, "RezizUzer/default.txt");
    ASSERT_TRUE(succeeds(LPA_SetConfig("\"old\"", "$AppDir/default.txt", 0, 1, "\"results\"")));
    EXPECT_EQ(readFile(path), head + "ReferenceFolderPath=\"old\"\r\nDefaultParamFile=$AppDir/default.txt\r\n"
                                     "CompareToReference=false\r\nUseGeneralTolerances=true\r\n"
                                     "OutputFolder=\"results\"\r\n");
    char folder[WYX_LP_TEXT_BYTES], file[WYX_LP_TEXT_BYTES], output[WYX_LP_TEXT_BYTES];
    // Each output starts with the opposite of what is expected, so a call that leaves one
    // unwritten can't pass.
    std::uint8_t compare = 1, general = 0, generalOnly = 0;
    std::uint32_t count = 1;
    LPA_GetConfig(folder, file, &compare, &general, output);
    EXPECT_THAT((std::array<std::string, 3>{folder, file, output}),
                ElementsAre("\"old\"", "$AppDir/default.txt", "results"));
    LPA_RetrieveLPTraceInfo(WYX_LP_REFERENCE, &generalOnly, &count, file);
    EXPECT_THAT(std::tie(compare, general, generalOnly, count), FieldsAre(0, 1, 1, 0U));
}

TEST(LightPathFiles, AConfigurationWithoutItsReferenceIsNotValid)
{
    EXPECT_EQ(LPA_SetConfig("a", "b", 0, 1, "c"), -2);
    EXPECT_TRUE(failsWith(LPA_LoadConfigFile(fileWith("ReferenceFolderPath=\"\"\n").c_str()), -2,
                          "The RezizUzer config file does not specify a reference file."));
    // A reference is demanded from a folder that doesn't exist. After this and the refused load
    // above, nothing may still count as a valid configuration.
    EXPECT_EQ(LPA_SetConfig(pathOf("absent").c_str(), "", 1, 0, ""), -2);
    EXPECT_FALSE(LPA_ConfigValid() || LPA_UsingReference());
}

} // namespace
