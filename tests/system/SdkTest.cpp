// What the simplified interface adds of its own: the start, the held arrays, the statuses, and the order in
// which it hands its arguments on.
#include "tests/support/Files.hpp"
#include "tests/system/Host.hpp"

#include <wyx/settings.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <sstream>

namespace {

using namespace test;
using testing::Each;
using testing::ElementsAre;
using testing::FieldsAre;
using testing::FloatNear;
using testing::HasSubstr;
using testing::StrEq;

/// The status, hardware configured, calibration loaded and the slot count.
std::tuple<int, int, int, int> init(std::uint8_t simulate = 0)
{
    // No expected output is 9, so one that the call leaves unwritten shows up in the comparison.
    std::uint8_t configured = 9, loaded = 9, slots = 9;
    const int status = ZYRSDK_Init(simulate, &configured, &loaded, &slots);
    return {status, configured, loaded, slots};
}

/// It differs from the domain, flag and units that go with it, so that no two can change places unseen.
constexpr std::uint8_t linkSlot = 3;

/// The output of a function that has only one.
template <class T>
T valueOf(int (*get)(T*))
{
    T value{9};
    require(get(&value));
    return value;
}

// Leaves a 4 m fibre with one -40 dB reflection at 2 m in linkSlot, scanned at gain index 2. The
// tests that call it rely on that place and level, and on the slot not being the first.
void scanALink()
{
    startCalibrated({.fibre = {.lengthM = 4, .reflections = {{2, -40, {0.5, 0}}}}});
    centreController();
    require(ZYRSDK_SetGainIndex(2));
    acquire(linkSlot);
}

TEST(Sdk, StartsWithWhatThereIs)
{
    // An unplugged instrument is no failure: the status is 0, only the configured flag says that
    // nothing is there, and the slots can still be used.
    sim::setUp({.usb = {.plugged = false}});
    EXPECT_THAT(init(), FieldsAre(0, 0, 0, 5));
    EXPECT_TRUE(succeeds(ZYRSDK_Shutdown()));

    sim::setUp({});
    EXPECT_THAT(init(1), FieldsAre(0, 0, 0, 5));
    // The instrument is plugged in here, so the count of zero shows that simulating leaves it
    // alone rather than failing to find it.
    EXPECT_EQ(sim::journal().transfers, 0);

    // A missing calibration gives a negative status although the hardware is configured. The
    // caller has to read the flags as well, for the laser is on and ready all the same.
    EXPECT_THAT(init(), FieldsAre(-2, 1, 0, 5));
    char text[ZYRSDK_TEXT_BYTES];
    require(ZYRSDK_GetLastErrorMessage(text));
    EXPECT_STREQ(text, "Calibration file not found.");
    EXPECT_TRUE(sim::laserIsOn());
    EXPECT_TRUE(succeeds(ZYRSDK_IsLaserReady()));

    calibrate();
    EXPECT_THAT(init(), FieldsAre(0, 1, 1, 5));
    EXPECT_TRUE(succeeds(ZYRSDK_Shutdown()));

    sim::setUp({});
    constexpr std::uint8_t talkToLaser = 0x0B;
    // Calibration is not all that can fail: with the laser never answering, the status is negative
    // while the configured flag stays 1.
    sim::failCommand(talkToLaser, sim::usbTimeOutStatus, 0, sim::always);
    EXPECT_THAT(init(), FieldsAre(testing::Lt(0), 1, 0, 5));
}

TEST(Sdk, NoFailureBelowIsReportedAsSuccess)
{
    // The uninitialised round has to come first, as nothing here undoes init. The second round
    // simulates, so there is still neither an instrument nor a measurement, and the statuses must
    // be the same.
    for (const bool initialised : {false, true}) {
        if (initialised)
            init(1);
        std::uint8_t flag = 0;
        float lossDb = 0;
        std::array<float, WYX_MAX_DECI_RANGES> values{};
        EXPECT_EQ(ZYRSDK_SetGainIndex(1), -1);
        EXPECT_EQ(ZYRSDK_CalcReturnLoss(0, 1, 0.1F, WYX_UNIT_M, &lossDb), -2);
        // The output started at 0, which could pass for a real loss. The failure has to overwrite
        // it with NaN.
        EXPECT_TRUE(std::isnan(lossDb));
        EXPECT_LT(ZYRSDK_Acquire(0, 1548, 1550, &flag, &flag), 0);
        EXPECT_LT(ZYRSDK_CalibrateReflector(), 0);
        EXPECT_EQ(ZYRSDK_CalibrateInternal(&flag), -2);
        EXPECT_EQ(ZYRSDK_SetInstrumentConfiguration(0, 0, &flag), -2);
        // 200 lies far beyond the length ranges, and likewise beyond the slots in the copy below.
        EXPECT_EQ(ZYRSDK_GetLengthParameters(200, values.data(), &flag), -3);
        EXPECT_EQ(ZYRSDK_CopyTrace(0, 200), -2);
        EXPECT_EQ(ZYRSDK_DoFFT(values.data(), values.data(), 0, 0), -1);

        const std::string path = pathOf("empty.bin");
        EXPECT_TRUE(failsWith(ZYRSDK_SaveBinaryFile(0, path.c_str()), -2, "No measurement data loaded"));
        EXPECT_TRUE(failsWith(ZYRSDK_SaveBinarySegmentFile(0, path.c_str(), 0, 1, WYX_UNIT_M), -2,
                              "No measurement data loaded"));
        // Both saves must refuse before they create the file, or an empty one would be left
        // behind.
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

TEST(Sdk, BeforeInitialisationTheLastSlotIsAsEmptyAsTheFirst)
{
    // With five slots, 4 is the last index. Both give the status for an empty slot, not the -3
    // that an index out of range gets elsewhere.
    for (const std::uint8_t slot : {0, 4}) {
        float y = 0;
        std::uint32_t subCurves = 0, points = 0;
        EXPECT_EQ(ZYRSDK_CalcMeasurement(slot, WYX_DOMAIN_TIME, 0, 0, 1, 0, 0, &y, &subCurves, &points), -2);
    }
}

TEST(Sdk, HeldGraphsAndTheCallersOwnAgree)
{
    scanALink();
    // 1000 is not kept as it is: the graphs below come out with 1024 points, and the sizes of the
    // vectors depend on it.
    require(ZYRSDK_SetDecimationSize(1000));
    float *heldX = nullptr, *heldY = nullptr;
    std::uint32_t points = 0, subCurves = 0, first = 0, count = 0;
    // The pointers go to arrays that the SDK holds, so the test frees nothing. The range starts at
    // 1500 mm and is 1000 mm long, and only the x axis uses the unit passed in.
    const auto calcHeld = [&](std::uint16_t graph, std::uint8_t decimate, std::uint8_t xUnit) {
        return ZYRSDK_CalcGraphData(linkSlot, WYX_DOMAIN_TIME, graph, 1500, 1000, WYX_UNIT_MM, decimate, 20,
                                    xUnit, &heldX, &heldY, &points, &subCurves);
    };

    // Spread over 20 mm, -40 dB are -53 dB/mm.
    require(calcHeld(WYX_GRAPH_POLARIZATION_STATES, 1, WYX_UNIT_FT));
    // The three curves lie one behind the other in heldY, 1024 values each. Index 512 is the
    // middle of the first, at 1.5 + 0.5 = 2 m, where the reflection is.
    ASSERT_THAT(std::pair(points, subCurves), FieldsAre(1024, 3));
    EXPECT_NEAR(heldX[0], 1.5 / 0.3048, 0.002);
    EXPECT_NEAR(heldY[512], -53.0, 0.3);

    std::vector<float> x(1024), y(3 * 1024), ownX(1024), ownY(3 * 1024);
    // Either pointer may be null, which copies the other array alone.
    require(ZYRSDK_GetGraphData(x.data(), nullptr));
    require(ZYRSDK_GetGraphData(nullptr, y.data()));
    // Turns the range in millimetres into the first index and the count that the next two calls
    // take. Held and own graphs can only match if both ways choose the same samples.
    require(ZYRSDK_CalcDataSizes(linkSlot, WYX_DOMAIN_TIME, WYX_GRAPH_POLARIZATION_STATES, 1500, 1000,
                                 WYX_UNIT_MM, 1, &subCurves, &points, &first, &count));
    require(ZYRSDK_CalcXAxis(linkSlot, WYX_DOMAIN_TIME, WYX_GRAPH_POLARIZATION_STATES, first, count, 1,
                             WYX_UNIT_FT, ownX.data(), &points));
    require(ZYRSDK_CalcMeasurement(linkSlot, WYX_DOMAIN_TIME, WYX_GRAPH_POLARIZATION_STATES, first, count, 1,
                                   20, ownY.data(), &subCurves, &points));
    EXPECT_EQ(x, ownX);
    EXPECT_EQ(y, ownY);

    std::array<char[ZYRSDK_TEXT_BYTES], 3> labels{};
    require(ZYRSDK_GetGraphLabels(linkSlot, WYX_DOMAIN_TIME, WYX_GRAPH_AMPLITUDE_DB, labels[0], &subCurves,
                                  labels[1], labels[2]));
    // Slots are lettered from A, so slot 3 is D.
    EXPECT_THAT(labels, ElementsAre(StrEq("Trace D"), testing::EndsWith(" (dB)"), StrEq("dB")));

    // The axis fails last of all, and still nothing is left to copy.
    EXPECT_EQ(calcHeld(WYX_GRAPH_AMPLITUDE, 0, 9), -1);
    EXPECT_THAT(std::tuple(heldX, heldY, points, subCurves), FieldsAre(nullptr, nullptr, 0, 0));
    float untouched = 7;
    // The copy succeeds with nothing held and writes nothing, so the 7 survives.
    require(ZYRSDK_GetGraphData(&untouched, &untouched));
    EXPECT_EQ(untouched, 7);
}

TEST(Sdk, ExportsTheGraphsThatItIsAskedFor)
{
    scanALink();
    require(ZYRSDK_SetDecimationSize(1024));
    // The order here is the order of the columns in the file, which the loop below relies on: the
    // value in a point comes before the value per millimetre.
    const std::array<std::uint16_t, 2> graphs{WYX_GRAPH_AMPLITUDE_DB, WYX_GRAPH_AMPLITUDE};
    require(ZYRSDK_SaveTextFile(linkSlot, pathOf("link.txt").c_str(), graphs.data(), graphs.size(),
                                WYX_DOMAIN_TIME, 1, WYX_UNIT_NS, 20, 1500, 1000, WYX_UNIT_MM));

    const std::string text = readFile(pathOf("link.txt"));
    // Finds the column heading first and then the end of its line, so that whatever stands above
    // the table does not matter. The rows start there.
    std::istringstream rows(text.substr(text.find('\n', text.find("Time (ns)"))));
    Curve exported;
    for (float x = 0, inPoint = 0, perMm = 0; rows >> x >> inPoint >> perMm;) {
        exported.x.push_back(x);
        exported.y.push_back(perMm);
    }
    // A metre takes 5.003 ns one way. Spread over 20 mm, -40 dB are -53 dB/mm.
    ASSERT_EQ(exported.x.size(), 1024);
    // The range was given in millimetres but the axis in nanoseconds, so it runs from about 7.50
    // to 12.51 ns.
    EXPECT_NEAR(exported.x.front(), 1.5 * 5.003, 0.01);
    EXPECT_NEAR(exported.x.back(), 2.5 * 5.003, 0.01);
    EXPECT_NEAR(exported.y[512], -53.0, 0.3);
}

TEST(Sdk, ComplexPointsCarryEachPolarisationsPower)
{
    scanALink();
    std::array<float*, 4> held{};
    std::uint32_t points = 0;
    // The stretch from 1.95 to 2.05 m holds the reflection in its middle. The call also gives the
    // point count by which the vectors below are sized.
    require(
        ZYRSDK_CalcSP(linkSlot, 1.95F, 0.1F, WYX_UNIT_M, &held[0], &held[1], &held[2], &held[3], &points));

    std::vector<float> sReal(points), sImag(points), pReal(points), pImag(points);
    // Unlike the graph copy, this one takes all four pointers or none: with one null it still
    // succeeds but copies nothing, and sReal keeps its zeros.
    require(ZYRSDK_GetSPData(sReal.data(), sImag.data(), pReal.data(), nullptr));
    EXPECT_THAT(sReal, Each(0));
    require(ZYRSDK_GetSPData(sReal.data(), sImag.data(), pReal.data(), pImag.data()));
    const auto powerDb = [](const std::vector<float>& real, const std::vector<float>& imag) {
        double sum = 0;
        for (std::size_t i = 0; i < real.size(); ++i)
            sum += real[i] * real[i] + imag[i] * imag[i];
        return 10 * std::log10(sum);
    };
    // The angle of 0.5 splits the light: S gets 20 log10(sin 0.5) = -6.4 dB and P -1.1 dB, so
    // about -46.4 and -41.1 dB. The squares of sine and cosine add up to 1, which makes the whole
    // -40 dB again.
    EXPECT_NEAR(powerDb(sReal, sImag), -40 + 20 * std::log10(std::sin(0.5)), 0.2);
    EXPECT_NEAR(powerDb(pReal, pImag), -40 + 20 * std::log10(std::cos(0.5)), 0.2);

    // Slot 9 does not exist. The failure must also clear the pointers and the count, or the caller
    // would go on reading the former result.
    EXPECT_EQ(ZYRSDK_CalcSP(9, 0, 0, WYX_UNIT_M, &held[0], &held[1], &held[2], &held[3], &points), -3);
    EXPECT_THAT(held, Each(nullptr));
    EXPECT_EQ(points, 0);

    std::array<float, 4> real{0, 1, 0, 0}, imag{};
    // A single 1 at index 1 turns by a quarter per output, which gives the imaginary parts 0, 1,
    // 0, -1. A last argument of 5 transforms back and divides by the 4 points, so the input
    // returns unscaled.
    require(ZYRSDK_DoFFT(real.data(), imag.data(), 4, 0));
    EXPECT_THAT(imag, ElementsAre(0, 1, 0, -1));
    require(ZYRSDK_DoFFT(real.data(), imag.data(), 4, 5));
    EXPECT_THAT(real, ElementsAre(0, 1, 0, 0));
}

TEST(Sdk, AMeasurementTravelsThroughFilesToAVirtualInstrument)
{
    // Set before the scan, as the measurement records whether it was windowed. The details read at
    // the end give 1 for this 5.
    require(ZYRSDK_SetFreqFilterFlag(5));
    scanALink();
    const std::array<float, WYX_COEFFICIENT_COUNT> temperature{1, 2, 3, 4, 5}, strain{6, 7, 8, 9, 10};
    require(ZYRSDK_SetTempStrainCoefficients(linkSlot, temperature.data(), strain.data()));
    const float levelDb = returnLossDb(linkSlot, 2);
    const std::string whole = pathOf("new folder/whole.zyr");
    require(ZYRSDK_SaveBinaryFile(linkSlot, whole.c_str()));
    require(ZYRSDK_SaveBinarySegmentFile(linkSlot, pathOf("part.zyr").c_str(), 1.5F, 1, WYX_UNIT_M));

    // Starts again without the instrument, so what follows has to come from the files.
    init(1);
    require(ZYRSDK_LoadBinaryFile(0, pathOf("part.zyr").c_str()));
    require(ZYRSDK_LoadBinaryFile(2, whole.c_str()));
    // The source comes first, then the target. The file name found in slot 3 further down shows
    // that the copy replaced the scan made there.
    require(ZYRSDK_CopyTrace(2, 3));
    for (const std::uint8_t slot : {0, 3}) {
        // Compared exactly, as saving, loading and copying may not change the level by a single
        // bit, not even in the segment.
        EXPECT_EQ(returnLossDb(slot, 2), levelDb);
        EXPECT_NEAR(findPeak(slot, 2).x, 2, 0.0003);
    }

    const Curve part = readCurve(0, WYX_GRAPH_AMPLITUDE, 0, 0);
    EXPECT_NEAR(part.x.front(), 1.5, 0.001);
    EXPECT_NEAR(part.x.back(), 2.5, 0.001);

    float groupIndex = 0;
    std::uint8_t windowed = 0;
    std::array<char[ZYRSDK_TEXT_BYTES], 5> texts{};
    // Outputs that are not wanted may be null.
    require(ZYRSDK_GetMeasurementDetails(3, nullptr, nullptr, nullptr, &groupIndex, &windowed, texts[0],
                                         texts[1], texts[2], texts[3], texts[4]));
    EXPECT_THAT(std::tuple(groupIndex, windowed), FieldsAre(1.5, 1));
    EXPECT_STREQ(texts[0], "12 dB");
    EXPECT_THAT(texts[1], HasSubstr("/20"));
    EXPECT_THAT(texts[3], HasSubstr("whole.zyr"));
    EXPECT_STREQ(texts[4], "");
    std::array<float, WYX_COEFFICIENT_COUNT> readTemperature{}, readStrain{};
    require(ZYRSDK_GetTempStrainCoefficients(3, readTemperature.data(), readStrain.data()));
    EXPECT_THAT(std::tuple(readTemperature, readStrain), FieldsAre(temperature, strain));
}

TEST(Sdk, EachSettingIsItsOwn)
{
    startInstrument();
    // The order is time filter, frequency filter, sensing, laser. Each step below changes one or
    // two of them and then reads all four, so a setter that reaches a neighbour's value is
    // noticed.
    const auto flags = [] {
        return std::array{valueOf(ZYRSDK_GetTimeFilterFlag), valueOf(ZYRSDK_GetFreqFilterFlag),
                          valueOf(ZYRSDK_GetSensingFlag), valueOf(ZYRSDK_GetLaserState)};
    };
    require(ZYRSDK_SetTimeFilterFlag(0));
    EXPECT_THAT(flags(), ElementsAre(0, 0, 0, 1));
    require(ZYRSDK_SetFreqFilterFlag(5));
    require(ZYRSDK_SetLaserState(0));
    EXPECT_THAT(flags(), ElementsAre(0, 1, 0, 0));
    require(ZYRSDK_SetTimeFilterFlag(5));
    EXPECT_THAT(flags(), ElementsAre(1, 1, 0, 0));
    // The layer below also sees 1 rather than the 5 passed in.
    EXPECT_EQ(getTimeFilterFlag(), 1);

    require(ZYRSDK_SetGroupIndex(1.468F));
    require(ZYRSDK_SetSweepRate(40));
    require(ZYRSDK_SetDecimationSize(500));
    EXPECT_THAT(std::tuple(valueOf(ZYRSDK_GetGroupIndex), valueOf(ZYRSDK_GetSweepRate),
                           valueOf(ZYRSDK_GetDecimationSize), valueOf(ZYRSDK_GetReferenceWavelength)),
                FieldsAre(1.468F, 40, 512, 1550));

    // Ten different values, so that neither a swap of the two arrays nor one within them goes
    // unseen.
    const std::array<float, WYX_COEFFICIENT_COUNT> temperature{1, 2, 3, 4, 5}, strain{6, 7, 8, 9, 10};
    std::array<float, WYX_COEFFICIENT_COUNT> readTemperature{}, readStrain{};
    require(ZYRSDK_GetDefaultTempStrainCoefficients(readTemperature.data(), readStrain.data()));
    EXPECT_NEAR(readStrain[1], -sim::microstrainPerGhz, 0.001);
    require(ZYRSDK_SetDefaultTempStrainCoefficients(temperature.data(), strain.data()));
    require(ZYRSDK_GetDefaultTempStrainCoefficients(readTemperature.data(), readStrain.data()));
    EXPECT_THAT(std::tuple(readTemperature, readStrain), FieldsAre(temperature, strain));
}

TEST(Sdk, DescribesAndChoosesGainsLengthsAndResolutions)
{
    startInstrument({.optics = {.triggerDelayNs = 800}});
    char text[ZYRSDK_TEXT_BYTES];
    std::uint32_t steps = 0;
    std::uint8_t valid = 9;
    require(ZYRSDK_GetGainStrings(text, &steps));
    EXPECT_THAT(std::tuple(std::string(text), steps), FieldsAre(testing::StartsWith("   0 dB#"), 5));
    require(ZYRSDK_GetGainString(2, &valid, text));
    EXPECT_THAT(std::tuple(std::string(text), valid), FieldsAre("12 dB", 1));
    // The five gains have the indices 0 to 4. One past the last is no failure of the call, only
    // marked as not valid.
    require(ZYRSDK_GetGainString(5, &valid, text));
    EXPECT_EQ(valid, 0);

    std::array<float, WYX_MAX_DECI_RANGES> values{};
    std::uint8_t count = 0;
    require(ZYRSDK_GetLengthRanges(values.data(), &count));
    EXPECT_THAT(std::tuple(count, values[0], values[1]), FieldsAre(2, 30, 10));

    // The second length has 400 ns. 13 nm then need 2^20 points, which span 21 nm and lie 38 um apart.
    require(ZYRSDK_GetLengthParameters(1, values.data(), &count));
    EXPECT_NEAR(values[0], 38.12, 0.01);
    std::uint8_t slots = 0;
    float spanNm = 0, rangeFactor = 0;
    require(ZYRSDK_GetResolutionParameters(1, 0, &slots, &spanNm, &rangeFactor));
    EXPECT_THAT(std::tuple(slots, spanNm, rangeFactor), FieldsAre(5, FloatNear(21, 0.4F), 2));

    std::uint8_t changed = 9, lengthIndex = 9, resolutionIndex = 9;
    // Chosen before a further init and read back after it, so the pair 1 and 0 has to outlast the
    // start.
    require(ZYRSDK_SetInstrumentConfiguration(1, 0, &changed));
    init();
    require(ZYRSDK_GetInstrumentConfiguration(&lengthIndex, &resolutionIndex));
    EXPECT_THAT(std::tuple(changed, lengthIndex, resolutionIndex), FieldsAre(0, 1, 0));
}

TEST(Sdk, CoercesScansIntoTheCalibrationRange)
{
    startInstrument();
    require(ZYRSDK_SetCalibrationRange(1545, 1555.5F));
    std::array<float, 3> nm{};
    // 1540 nm lies below the range, so the scan has to start at 1545 nm instead.
    require(ZYRSDK_CoerceWavelength(1540, 1, 2.5F, &nm[0], &nm[1], &nm[2]));
    // 131072 samples at 400 to a GHz.
    const auto endNm = static_cast<float>(1 / (1 / 1545.0 - 131072 / 400.0 / 299792458));
    EXPECT_THAT(std::pair(nm[1], nm[2]), FieldsAre(FloatNear(1545, 0.001F), FloatNear(endNm, 0.001F)));
}

} // namespace
