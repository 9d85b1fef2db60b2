#include "tests/instrument/measurement/curves/HandMadeTraces.hpp"
#include "tests/support/Failures.hpp"
#include "tests/support/Files.hpp"
#include "tests/support/Locale.hpp"

#include <wyx/events.h>
#include <wyx/return_loss.h>
#include <wyx/sensing.h>
#include <wyx/text_export.h>

#include <filesystem>
#include <sstream>

namespace {

using namespace test;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr std::uint32_t points = 1024;
constexpr double stepNs = 1.0 / 256;

struct Options {
    uint8_t domain = WYX_DOMAIN_TIME;
    uint8_t decimate = 0;
    uint8_t xUnit = 0;
    float resolutionMm = 0;
    float startNs = 0;
    float widthNs = 0;
};

class TextExport : public testing::Test {
protected:
    [[nodiscard]] int save(const std::vector<uint16_t>& graphs, const Options& o = {}) const
    {
        return saveZyrTextFile_sgl(0, path.c_str(), graphs.data(), static_cast<uint16_t>(graphs.size()),
                                   o.domain, o.decimate, o.xUnit, o.resolutionMm, o.startNs, o.widthNs,
                                   WYX_UNIT_NS);
    }

    /// The titles and the rows, by their fields.
    [[nodiscard]] std::vector<std::vector<std::string>> table() const
    {
        const std::string text = readFile(path);
        std::istringstream lines(text.substr(text.rfind("\n\n") + 2));
        std::vector<std::vector<std::string>> rows;
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            rows.emplace_back();
            for (std::string field; std::getline(fields, field, '\t');)
                rows.back().push_back(field);
        }
        return rows;
    }

    wyx::ZyrMeas& record = (bindSmallSlots(2 * points), loadDarkTrace(0, points, stepNs));
    std::string path = pathOf("new folder/curves.txt");
};

TEST_F(TextExport, WritesTheseBytesInAnyLocale)
{
    useDecimalCommaLocale();
    record.header.acquisitionTime = {2024, 3, 4, 14, 9, 6, 53, 0};
    record.header.descriptor = "100% patch cord";
    record.header.gainDb = 12;
    setPoint(record, 256, 0.1);
    setPoint(record, 257, 0, 10);

    ASSERT_TRUE(succeeds(
        save({WYX_GRAPH_AMPLITUDE_DB}, {.resolutionMm = 0.25F, .startNs = 0.5F, .widthNs = 0.006F})));
    EXPECT_EQ(readFile(path), "Acquired on 3/14/2024 at 09:06:53\n"
                              "Calibration date unknown (older binary file format)\n"
                              "Device Descriptor:  100% patch cord\n"
                              "Scan Range (nm):  1549.315  --  1551.367\n"
                              "Measurement Type:  Reflection\n"
                              "Group Index:  1.500\n"
                              "Gain:  12 dB\n"
                              "Domain:  Time\n"
                              "Spatial Resolution (mm):  0.250000\n"
                              "Frequency domain window was not applied to measurement data.\n"
                              "Number of Data Points (in this file):  3\n"
                              "NOTE: Data stored in this file is not decimated.\n\n"
                              "Time (ns)\tAmplitude (dB)\t\n"
                              "5.00000000E-01\t-2.00000000E+01\t\n"
                              "5.01953125E-01\t2.00000000E+01\t\n"
                              "5.03906250E-01\t-INF\t\n");
}

TEST_F(TextExport, WritesSpectraDecimatedAndLongLinesWhole)
{
    setLevel(record, 300, 301, -40);
    setDecimationSize(64);
    ASSERT_TRUE(succeeds(
        save(std::vector<uint16_t>(10, WYX_SPECTRUM_POLARIZATION_STATES),
             {.domain = 1, .decimate = 1, .xUnit = WYX_UNIT_GHZ, .startNs = 0.25F, .widthNs = 0.5F})));
    EXPECT_THAT(readFile(path), HasSubstr("Device Descriptor:  [none]\n"));
    EXPECT_THAT(readFile(path),
                HasSubstr("1.500\nDomain:  Frequency\nResolution Bandwidth (GHz):  2.000000\n"));
    EXPECT_THAT(readFile(path), HasSubstr("decimated by a factor of 16.\n"));

    const auto rows = table();
    ASSERT_EQ(rows.size(), 1 + 64U);
    ASSERT_EQ(rows[64].size(), 31U);
    EXPECT_THAT((std::vector{rows[0][0], rows[0][28], rows[0][30]}),
                ElementsAre("Frequency (GHz)", "Return Loss", "Polarization P"));
    EXPECT_NEAR(std::stod(rows[64][30]), -40 + 10 * std::log10(0.2), 1e-3);
}

TEST_F(TextExport, SensingGraphsHaveTheirOwnShorterAxis)
{
    setScatter(record, -100);
    const std::vector<uint16_t> graphs{WYX_GRAPH_SHIFT_QUALITY, WYX_GRAPH_AMPLITUDE, WYX_GRAPH_STRAIN};
    EXPECT_TRUE(failsWith(
        save(graphs), -2,
        testing::StartsWith("Some curves could not be calculated: \tSpectral Shift Quality\n\tStrain")));
    EXPECT_THAT(
        readFile(path),
        HasSubstr(
            "ERROR: The following curves could not be calculated:\n\tSpectral Shift Quality\n\tStrain\n\n"));
    EXPECT_EQ(std::ranges::count(table().at(1), ""), 3);

    setScatter(loadDarkTrace(4, points, stepNs), -100);
    SetSensingParamsAdvanced(2, 12, 8, 1, 20, 1);
    ASSERT_TRUE(succeeds(save(graphs, {.xUnit = WYX_UNIT_MM})));
    EXPECT_THAT(readFile(path), HasSubstr("Gage length:  2.000000 cm\nSensor spacing:  0.200000 cm\n"
                                          "Strain coefficients\n\t0.000000\n\t-6.668000\n\t0.000000\n"));
    const auto rows = table();
    ASSERT_EQ(rows.size(), 1 + points);
    EXPECT_THAT(rows[0], ElementsAre("Length (mm)", "Length (mm)", "Spectral Shift Quality",
                                     "Amplitude (dB/mm)", "Strain (microstrain)"));
    const std::size_t sensors = (points - 51) / 17 + 1; // gages of 51 samples, 17 apart
    EXPECT_NEAR(std::stod(rows[sensors][1]), 10 + (sensors - 1) * 17 * stepNs * metresPerDelayNs * 1000,
                1e-3);
    EXPECT_NEAR(std::stod(rows[sensors][2]), 1, 1e-4);
    EXPECT_THAT(rows[sensors + 1], ElementsAre(testing::Ne(""), "", "", testing::Ne(""), ""));

    ASSERT_TRUE(succeeds(save({WYX_GRAPH_SHIFT_QUALITY})));
    EXPECT_EQ(table().size(), 1 + sensors);
}

TEST_F(TextExport, AFailedCurveHoldsZerosAndAnyOtherFailureLeavesTheEarlierFile)
{
    EXPECT_EQ(save({}), 0);
    EXPECT_FALSE(std::filesystem::exists(path));

    EXPECT_EQ(save({WYX_GRAPH_MAGNITUDE_DIFFERENCE}), -2);
    EXPECT_EQ(table().back().at(1), "0.00000000E+00");

    writeFile(path, "earlier");
    EXPECT_EQ(save({11}), -1);
    EXPECT_EQ(save({0}, {.domain = 2}), -1);
    EXPECT_EQ(save({0}, {.decimate = 2}), -1);
    EXPECT_EQ(save({0}, {.xUnit = 5}), -1);
    {
        const FileSizeLimit limit(5000);
        EXPECT_EQ(save({0}), -2);
    }
    EXPECT_EQ(readFile(path), "earlier");

    path += "/below a file.txt";
    EXPECT_TRUE(failsWith(save({0}), -2, "The specified file could not be opened for write access."));
}

// What the loaders accept reaches all of this, so it must only end, and stay inside its arrays.
TEST_F(TextExport, NoHeaderValueBreaksACalculation)
{
    setScatter(record, -100);
    setScatter(loadDarkTrace(4, points, stepNs), -100);
    SetSensingParamsAdvanced(2, 12, 6, 1, 20, 1);
    const wyx::MeasHeader sound = record.header;
    const std::function<void(float)> fields[] = {
        [&](float v) { record.header.timeStepNs = v; },
        [&](float v) { record.header.timeOriginNs = v; },
        [&](float v) { record.header.frequencyStepGhz = v; },
        [&](float v) { record.header.groupIndex = v; },
        [&](float v) { record.header.startFrequencyGhz = v; },
        [&](float v) { record.header.zeroDelayIndex = v > 0 ? INT32_MAX : INT32_MIN; }};

    for (const auto& set : fields)
        for (const float value : {0.0F, -1.0F, 1e-38F, 3e38F, INFINITY, NAN}) {
            record.header = sound;
            set(value);
            for (uint16_t graph = 0; graph < 11; ++graph)
                EXPECT_THAT(graphOf(graph, {9, 99}, {.filterWidthNs = 0.02F}).status, testing::Le(0));
            EXPECT_THAT(save({0, 3, 5, 9}, {.resolutionMm = 1, .startNs = 0.1F, .widthNs = 0.2F}),
                        testing::Le(0));
            EXPECT_THAT(save({0, 3}, {.domain = 1, .decimate = 1}), testing::Le(0));

            float x[3] = {};
            uint32_t n = 0;
            uint8_t flag = 0;
            calcIntegratedLoss_sgl(1, 0, 0.1F, WYX_UNIT_M, 0.1F, x, &n, &n, &flag);
            EXPECT_EQ(findEvents(0, 1, &n, &flag, x, x + 1, x + 2), 0);
        }
}

} // namespace
