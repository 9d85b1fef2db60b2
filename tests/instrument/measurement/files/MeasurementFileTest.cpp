#include "tests/instrument/measurement/SmallSlots.hpp"
#include "tests/instrument/measurement/files/HandMadeFiles.hpp"
#include "tests/support/Failures.hpp"
#include "tests/support/Files.hpp"
#include "tests/support/User.hpp"

#include <wyx/calibration_range.h>
#include <wyx/files.h>
#include <wyx/settings.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numeric>

namespace {

using namespace test;
using namespace testing;
using namespace wyx;

constexpr const char* corrupted = "The specified file from which data is being read appears to be corrupted.";
constexpr auto acquired = std::bit_cast<kv::SYSTEMTIME>(acquiredWords);
constexpr auto calibrated = std::bit_cast<kv::SYSTEMTIME>(calibratedWords);

struct MeasurementFile : Test {
    MeasurementFile() { bindSmallSlots(64); }

    int load(const Layout& file) const
    {
        writeFile(path, file.bytes);
        return ZYR_LoadBinaryData(path.c_str(), 0);
    }

    [[nodiscard]] std::string saved() const
    {
        EXPECT_TRUE(succeeds(ZYR_SaveBinaryFile(path.c_str(), 0)));
        return readFile(path);
    }

    void expectWhatEveryVersionHolds() const
    {
        EXPECT_TRUE(record.isLoaded());
        EXPECT_THAT(record.sArray(), ElementsAre(1, 2, 3, 4));
        EXPECT_THAT(record.pArray(), ElementsAre(5, 6, 7, 8));
        EXPECT_FLOAT_EQ(header.startFrequencyGhz, 200000);
        EXPECT_THAT(std::tie(header.frequencyStepGhz, header.timeOriginNs, header.timeStepNs),
                    FieldsAre(0.125, -1.5, 0.25));
        EXPECT_THAT(std::tie(header.zeroDelayIndex, header.type, header.descriptor, header.fileName),
                    FieldsAre(6, WYX_TRANSMISSION, "patch cord", path));
    }

    const std::string path = pathOf("measurement.bin");
    ZyrMeas& record = *getZyrMeas(0);
    MeasHeader& header = record.header;
    User user;
};

TEST_F(MeasurementFile, ReadsEveryVersionOfTheDataFormat)
{
    setGroupIndex(1.75F);
    for (const int version : {35, 34, 33, 32, 31, 30, 20, 10}) {
        SCOPED_TRACE(version);
        // A load starts from a reset, which keeps the times but for the year of the calibration.
        const kv::SYSTEMTIME before{2020, 1, 3, 2, 4, 7, 8, 9};
        header.acquisitionTime = header.calibrationTime = before;
        ASSERT_TRUE(succeeds(load(dataFile(version))));
        expectWhatEveryVersionHolds();

        kv::SYSTEMTIME expectedTime = acquired;
        expectedTime.wMinute = version == 10 ? before.wMinute : acquired.wMinute;
        EXPECT_EQ(header.acquisitionTime, expectedTime);
        EXPECT_EQ(header.groupIndex, version >= 30 ? 1.25F : 1.75F);
        EXPECT_EQ(header.gainDb, version >= 32 ? 12 : 9999);
        kv::SYSTEMTIME withoutYear = before;
        withoutYear.wYear = 0;
        EXPECT_EQ(header.calibrationTime, version >= 33 ? calibrated : withoutYear);
        EXPECT_EQ(header.coefficients.temperature[1], version >= 34 ? 2 : -0.8013877F);
        EXPECT_EQ(header.coefficients.strain[4], version >= 34 ? 10 : 0);
        EXPECT_EQ(header.frequencyWindowApplied, version >= 34);
        EXPECT_EQ(header.sweepRate, version >= 35 ? 40 : 0);
    }
}

TEST_F(MeasurementFile, TheOldestVersionsGiveTheFrequencyStepInEachPrecision)
{
    constexpr double samplesPerGhz = 6.7;
    const float singleStepGhz = 1.0F / static_cast<float>(samplesPerGhz);
    ASSERT_NE(singleStepGhz, static_cast<float>(1.0 / samplesPerGhz));
    for (const auto& [version, offset] : {std::pair{10, 44}, {20, 36}}) {
        ASSERT_TRUE(succeeds(load(dataFile(version).at(offset, samplesPerGhz))));
        EXPECT_EQ(header.frequencyStep(), singleStepGhz) << version;
        EXPECT_EQ(header.frequencyStepGhz, 1.0 / samplesPerGhz) << version;
    }
}

TEST_F(MeasurementFile, ReadsBothVersionsOfZyr2)
{
    for (const std::uint32_t version : {5, 4}) {
        SCOPED_TRACE(version);
        ASSERT_TRUE(succeeds(load(zyr2File(version))));
        expectWhatEveryVersionHolds();
        EXPECT_THAT(std::tie(header.sweepRate, header.gainDb, header.groupIndex, header.reservedWord),
                    FieldsAre(40, 12, 1.25, 0xCAFE));
        EXPECT_THAT(std::tie(header.acquisitionTime, header.calibrationTime),
                    FieldsAre(acquired, calibrated));
        EXPECT_THAT(header.coefficients, FieldsAre(ElementsAre(1, 2, 3, 4, 5), ElementsAre(6, 7, 8, 9, 10)));

        const auto newer = std::tuple(header.frequencyWindowApplied, header.softwareName.text(),
                                      header.softwareVersion.text(), header.extraBlock);
        if (version == 5)
            EXPECT_THAT(newer, FieldsAre(true, "bench", "1.9.2", ElementsAre('x', 'y', 'z')));
        else
            EXPECT_THAT(newer, FieldsAre(false, "", "", IsEmpty()));
    }
}

TEST_F(MeasurementFile, WritesTheFormatThatTheSettingChooses)
{
    ASSERT_TRUE(succeeds(load(zyr2File(5))));
    EXPECT_EQ(saved(), zyr2File(5).bytes);
    ZYR_SetBinFileType(WYX_FILE_TYPE_DATA);
    EXPECT_EQ(saved(), dataFile(35).bytes);

    ZYR_SetBinFileType(WYX_FILE_TYPE_AS_LOADED);
    ASSERT_TRUE(succeeds(load(dataFile(35))));
    EXPECT_EQ(saved(), dataFile(35).bytes);
    ZYR_SetBinFileType(WYX_FILE_TYPE_ZYR2);
    EXPECT_EQ(saved(), zyr2File(5).at(209, 0U).text(214, std::string(104, 0)).bytes.substr(0, 2146));
}

TEST_F(MeasurementFile, FlagsAndTextsGoBackAsTheyCame)
{
    const Layout windowedAsByte = dataFile(35).at(182, std::uint8_t{7});
    ASSERT_TRUE(succeeds(load(windowedAsByte)));
    EXPECT_EQ(saved(), windowedAsByte.bytes);

    const std::string bytesBehindText("1.9.2\0ab\0c", 10);
    const Layout file = zyr2File(5).text(214, bytesBehindText).text(264, bytesBehindText);
    ASSERT_TRUE(succeeds(load(Layout(file).at(213, std::uint8_t{7}))));
    EXPECT_EQ(header.frequencyWindowApplied, 1);
    EXPECT_EQ(header.softwareVersion.text(), "1.9.2");
    EXPECT_EQ(saved(), file.bytes);
}

TEST_F(MeasurementFile, OnlyZyr2ChangesTheNameAndBothCreateTheFolder)
{
    const struct {
        std::uint16_t type;
        const char* given;
        const char* written;
    } cases[] = {{0, "a/b/x.zyr", "a/b/x.zyr"}, {1, "c/d/x.ZYR", "c/d/x.ZYR2"}, {1, "e/x.zyr2", "e/x.zyr2"}};
    loadDarkTrace(0, 1, 0.25);
    for (const auto& c : cases) {
        ZYR_SetBinFileType(c.type);
        ASSERT_TRUE(succeeds(ZYR_SaveBinaryFile(pathOf(c.given).c_str(), 0)));
        EXPECT_TRUE(succeeds(ZYR_LoadBinaryData(pathOf(c.written).c_str(), 1))) << c.given;
    }
    std::filesystem::current_path(pathOf("a"));
    ASSERT_TRUE(succeeds(ZYR_SaveBinaryFile("x", 0)));
    EXPECT_EQ(readFile(pathOf("a/x")).size(), 2114 + 2 * 8);
}

TEST_F(MeasurementFile, APartKeepsItsPlaceOnTheFibre)
{
    for (const std::uint16_t type : {WYX_FILE_TYPE_DATA, WYX_FILE_TYPE_ZYR2}) {
        SCOPED_TRACE(type);
        ZyrMeas& source = loadDarkTrace(1, 16, 0.25, 2);
        std::iota(source.sArray().begin(), source.sArray().end(), 0.0F);
        std::iota(source.pArray().begin(), source.pArray().end(), 100.0F);
        source.header.extraBlock = {1};
        ZYR_SetBinFileType(type);
        ASSERT_TRUE(succeeds(ZYR_SaveBinSegFile_sgl(path.c_str(), 1, 0.375F, 0.25F, WYX_UNIT_NS)));
        EXPECT_EQ(readFile(path).size(), type == WYX_FILE_TYPE_DATA ? 2048 + 64 : 2114 + 32);

        ASSERT_TRUE(succeeds(ZYR_LoadBinaryData(path.c_str(), 0)));
        EXPECT_THAT(record.sArray(), ElementsAre(5, 6, 21, 22));
        EXPECT_THAT(record.pArray(), ElementsAre(105, 106, 121, 122));
        EXPECT_THAT(std::tie(header.timeOriginNs, header.timeStepNs, header.zeroDelayIndex),
                    FieldsAre(0.75, 0.25, -3));
        EXPECT_EQ(header.frequencyStepGhz, type == WYX_FILE_TYPE_DATA ? 1 : 0.125);
    }
}

template <class T>
T valueAt(const std::string& bytes, std::size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

TEST_F(MeasurementFile, APartsGridIsWorkedOutInExtendedPrecision)
{
    constexpr double timeStepNs = 0.1, timeOriginNs = -0.3, frequencyStepGhz = 1.0 / 52;
    ZyrMeas& source = loadDarkTrace(1, 16, timeStepNs);
    source.header.timeOriginNs = timeOriginNs;
    source.header.frequencyStepGhz = frequencyStepGhz;
    // Points 3 to 5: 2 x 0.025 ns lies 3.5 steps behind the origin, and 2 x 0.175 ns is 3.5 steps.
    constexpr std::uint32_t first = 3, values = 6;
    const long double firstNs = first * static_cast<long double>(timeStepNs) + timeOriginNs;
    const long double rescaledGhz = static_cast<long double>(frequencyStepGhz) * 32 / values;
    ASSERT_NE(static_cast<double>(firstNs), first * timeStepNs + timeOriginNs);
    ASSERT_NE(static_cast<double>(rescaledGhz), frequencyStepGhz * (32.0 / values));

    const auto savedPart = [&](std::uint16_t type) {
        ZYR_SetBinFileType(type);
        EXPECT_TRUE(succeeds(ZYR_SaveBinSegFile_sgl(path.c_str(), 1, 0.025F, 0.175F, WYX_UNIT_NS)));
        return readFile(path);
    };
    const std::string data = savedPart(WYX_FILE_TYPE_DATA);
    EXPECT_EQ(valueAt<std::uint32_t>(data, 66), values);
    EXPECT_EQ(valueAt<double>(data, 20), static_cast<double>(rescaledGhz));
    EXPECT_EQ(valueAt<double>(data, 28), static_cast<double>(firstNs));
    const std::string zyr2 = savedPart(WYX_FILE_TYPE_ZYR2);
    EXPECT_EQ(valueAt<std::uint32_t>(zyr2, 66), values / 2);
    EXPECT_EQ(valueAt<float>(zyr2, 78), static_cast<float>(firstNs));
}

TEST_F(MeasurementFile, LongRecordsComeBackValueForValue)
{
    bindSmallSlots(1 << 18);
    ZyrMeas& source = loadDarkTrace(1, 70001, 0.1);
    std::iota(source.sArray().begin(), source.sArray().end(), 0.5F);
    std::iota(source.pArray().begin(), source.pArray().end(), -1e6F);
    for (const std::uint16_t type : {WYX_FILE_TYPE_DATA, WYX_FILE_TYPE_ZYR2}) {
        ZYR_SetBinFileType(type);
        record.bindStorage(0);
        ASSERT_TRUE(succeeds(ZYR_SaveBinaryFile(path.c_str(), 1)));
        ASSERT_TRUE(succeeds(ZYR_LoadBinaryData(path.c_str(), 0)));
        EXPECT_TRUE(std::ranges::equal(record.sArray(), source.sArray())) << type;
        EXPECT_TRUE(std::ranges::equal(record.pArray(), source.pArray())) << type;
    }
}

TEST_F(MeasurementFile, NewerSoftwareStoresHalfTheTimeStepAndASaveKeepsItSo)
{
    const std::pair<const char*, double> cases[] = {
        {"1.9.3", 0.5},      {"1.10.0", 0.5},
        {"2.0.0 beta", 0.5}, {"2.0", 0.5},
        {"2", 0.5},          {"1.10", 0.5},
        {"1.9.2", 0.25},     {"1.8.7", 0.25},
        {"0.9", 0.25},       {"1.9", 0.25},
        {"1", 0.25},         {"", 0.25},
        {"v2.0.0", 0.25},    {"99999999999.0.0", 0.25},
    };
    for (const auto& [version, stepNs] : cases) {
        const Layout file = zyr2File(5).text(264, std::string(50, 0)).text(264, version);
        ASSERT_TRUE(succeeds(load(file)));
        EXPECT_EQ(header.timeStepNs, stepNs) << version;
        EXPECT_EQ(saved(), file.bytes) << version;
    }
}

TEST_F(MeasurementFile, TextsAreCutToTheirFields)
{
    ASSERT_TRUE(succeeds(load(zyr2File(5).text(119, std::string(50, 'd')).text(214, std::string(50, 's')))));
    EXPECT_EQ(header.descriptor, std::string(49, 'd'));
    EXPECT_EQ(header.softwareName.text(), std::string(50, 's'));
    header.descriptor = std::string(199, 'e');
    EXPECT_EQ(saved().substr(119, 50), std::string(49, 'e') + '\0');

    ASSERT_TRUE(succeeds(load(dataFile(35).text(2112, "a@b@"))));
    EXPECT_EQ(header.descriptor, "a");
    ASSERT_TRUE(succeeds(load(dataFile(35).text(2112, std::string(300, 'd')))));
    EXPECT_EQ(saved().substr(2112), std::string(199, 'd') + '@');
}

TEST_F(MeasurementFile, AFileThatIsCutAnywhereIsCorruptAndLeavesTheSlotEmpty)
{
    const std::size_t descriptorBytes = 11;
    for (const std::string& whole : {dataFile(10).bytes, dataFile(32).bytes, dataFile(35).bytes}) {
        const std::size_t needed = whole.size() - descriptorBytes;
        for (std::size_t size = 0; size < needed; size += size < 200 || size > 2000 ? 1 : 100)
            ASSERT_TRUE(failsWith(load({whole.substr(0, size)}), -2, corrupted)) << size;
        EXPECT_TRUE(succeeds(load({whole.substr(0, needed)})));
    }
    EXPECT_THAT(user.messages.back(),
                FieldsAre("Incomplete binary raw data read from file.", "Error", 0x2030));

    const std::string whole = zyr2File(5).bytes;
    for (std::size_t size = 0; size < whole.size(); size += size < 330 || size > 2000 ? 1 : 100) {
        ASSERT_TRUE(failsWith(load({whole.substr(0, size)}), -2, corrupted)) << size;
        ASSERT_FALSE(record.isLoaded());
        ASSERT_EQ(record.valueCount(), 0);
    }
}

TEST_F(MeasurementFile, RefusesHeadersThatCannotBeRight)
{
    const char* tooLarge = "There is insufficient memory";
    const struct {
        Layout file;
        const char* firstRecord;
        const char* errorText = corrupted;
    } cases[] = {
        {dataFile(30).at(0, 3.05F), "File version 3.05 is incompatiable"},
        {dataFile(30).at(0, 3.0004F), "File version 3.0004 is incompatiable"},
        {dataFile(35).at(0, 3.5004F), "File version 3.5004 is incompatiable"},
        {dataFile(10).at(0, NAN), "File version"},
        {dataFile(34).text(4, "ZYR/OFDX"), "Wrong file version"},
        {dataFile(35).at(36, 0.0), "The file has no usable axes"},
        {dataFile(35).at(36, 1e-300), "The file has no usable axes"},
        {dataFile(35).at(28, 1e300), "The file has no usable axes"},
        {dataFile(20).at(36, 0.0), "The file has no usable axes"},
        {dataFile(35).at(66, 65U), "The file contains more data 65than allocated memory 64", tooLarge},
        {dataFile(35).at(66, 0U), "The file holds no values"},
        {dataFile(35).at(66, 1U), "The file holds no values"}, // half of a point
        {zyr2File(5).at(66, 0U), "The file holds no values"},
        {zyr2File(5).at(66, 0x80000001U), "The file contains more data 4294967298than", tooLarge},
        {zyr2File(3), "ZYR file version 3 is incompatiable with this software."},
        {zyr2File(6), "ZYR file version 6 is incompatiable with this software."},
        {zyr2File(5).text(19, "s"), "File version"},
        {zyr2File(5).at(82, -0.25F), "The file has no usable axes"},
        {zyr2File(5).at(314, 0xFFFFFFFFU), "The file ends early"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstRecord);
        ASSERT_TRUE(succeeds(load(dataFile(31).at(0, 3.1004F))));
        const LogCapture log;
        ASSERT_TRUE(failsWith(load(c.file), -2, StartsWith(c.errorText)));
        EXPECT_THAT(log.texts().front(), StartsWith(c.firstRecord));
        EXPECT_FALSE(record.isLoaded());
    }
}

TEST_F(MeasurementFile, AFailureSpoilsNeitherTheSlotNorAnEarlierFile)
{
    ASSERT_TRUE(succeeds(load(zyr2File(5))));
    EXPECT_TRUE(failsWith(ZYR_LoadBinaryData(pathOf("missing").c_str(), 0), -2,
                          "The specified file could not be opened for read access."));
    EXPECT_TRUE(failsWith(ZYR_SaveBinaryFile((path + "/below/x").c_str(), 0), -2,
                          "The specified file could not be opened for write access."));
    for (const std::uint8_t slot : {5, 6}) {
        EXPECT_EQ(ZYR_LoadBinaryData(path.c_str(), slot), -2);
        EXPECT_EQ(ZYR_SaveBinaryFile(path.c_str(), slot), -2);
        EXPECT_EQ(ZYR_SaveBinSegFile_sgl(path.c_str(), slot, 0, 1, 0), -2);
    }
    for (const std::uint16_t type : {WYX_FILE_TYPE_DATA, WYX_FILE_TYPE_ZYR2}) {
        ZYR_SetBinFileType(type);
        for (const std::uint64_t bytes : {100, 2120}) {
            const FileSizeLimit limit(bytes);
            EXPECT_TRUE(failsWith(ZYR_SaveBinaryFile(path.c_str(), 0), -2,
                                  AllOf(StartsWith("An error occurred while binary data was being written"),
                                        EndsWith("Failed to write data file " + path))));
        }
    }
    EXPECT_THAT(user.messages,
                ElementsAre(FieldsAre("Binary raw data written to file is incomplete.", _, _)));
    EXPECT_EQ(readFile(path), zyr2File(5).bytes);
    expectWhatEveryVersionHolds();
}

TEST_F(MeasurementFile, NothingIsSavedThatWouldNotLoadAgain)
{
    writeFile(path, zyr2File(5).bytes);
    for (const std::uint16_t type : {WYX_FILE_TYPE_DATA, WYX_FILE_TYPE_ZYR2}) {
        SCOPED_TRACE(type);
        ZYR_SetBinFileType(type);
        loadDarkTrace(0, 0, 0.25); // as a scan that only describes itself leaves it
        EXPECT_TRUE(failsWith(ZYR_SaveBinaryFile(path.c_str(), 0), -2, "The measurement holds no points."));

        // From -0.5 ns on in steps of 0.25 ns, with 4 points; a time in ns counts there and back.
        loadDarkTrace(0, 4, 0.25, 2);
        for (const auto& [startNs, widthNs] : {std::pair{1.0F, 1.0F}, {-2.0F, 0.5F}, {0.0F, 0.1F}})
            EXPECT_TRUE(failsWith(ZYR_SaveBinSegFile_sgl(path.c_str(), 0, startNs, widthNs, WYX_UNIT_NS), -2,
                                  "The stretch holds no points of the measurement."))
                << startNs << " over " << widthNs;
        EXPECT_TRUE(succeeds(ZYR_SaveBinSegFile_sgl(pathOf("part.bin").c_str(), 0, 0, 0.125F, WYX_UNIT_NS)));
    }
    EXPECT_EQ(readFile(path), zyr2File(5).bytes);
}

TEST(LoadZyrDataToLV, NeedsNoSlotAndTouchesNothingOnFailure)
{
    const std::string path = pathOf("measurement.bin");
    float startGhz = 0, stepGhz = 0, stepNs = 0;
    std::uint16_t type = 0;
    std::uint32_t zeroDelayIndex = 0, valueSize = 0, count = 0;
    char date[WYX_DATE_TEXT_BYTES] = "";
    std::array<float, 4> s{}, p{};
    const auto load = [&] {
        return loadZyrDataToLV(path.c_str(), 0, &startGhz, &stepGhz, &stepNs, &type, &zeroDelayIndex,
                               &valueSize, &count, date, s.data(), p.data());
    };

    EXPECT_TRUE(failsWith(load(), -2, "The specified file could not be opened for read access."));
    for (const Layout& file : {zyr2File(5), dataFile(35).at(66, 5U), dataFile(35).at(66, 0U)}) {
        writeFile(path, file.bytes);
        EXPECT_TRUE(failsWith(load(), -2, corrupted));
    }
    EXPECT_THAT(std::tie(count, p), FieldsAre(0, Each(0)));

    writeFile(path, dataFile(32).bytes);
    ASSERT_TRUE(succeeds(load()));
    EXPECT_THAT(std::tie(startGhz, stepGhz, stepNs, type, zeroDelayIndex, valueSize, count),
                FieldsAre(200000, 0.125, 0.25, 1, 6, 4, 4));
    EXPECT_STREQ(date, "3/14/2024  09:26:53");
    EXPECT_THAT(std::tie(s, p), FieldsAre(ElementsAre(1, 2, 3, 4), ElementsAre(5, 6, 7, 8)));
}

} // namespace
