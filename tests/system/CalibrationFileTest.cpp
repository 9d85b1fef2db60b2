/*
 * Pins down the calibration file byte by byte, by reading one that is built by hand and by
 * comparing it with what a calibration writes. The tests reach its fields by fixed offsets:
 * version at 0, range at 4 and 12, point count at 20, date at 33, curve length at 97, and the
 * curves from 101, P before S. Levels measured afterwards tell which calibration is active.
 */
#include "tests/support/Files.hpp"
#include "tests/system/Host.hpp"

#include <wyx/calibration.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

using namespace test;
using namespace std::string_literals;
using testing::ElementsAre;
using testing::HasSubstr;

/// Two points to a curve. The gains undo 160000 counts for P, and half as many for S.
std::string handMadeFile()
{
    // The s suffix keeps the zero bytes, at which a plain C string would end. Numbers are
    // little-endian, and the whole is 133 bytes long.
    return "\x00\x00\x40\x40"s                   // version 3.0
           "\x00\x00\x00\x00\x00\x30\x98\x40"s   // from 1548 nm
           "\x00\x00\x00\x00\x00\x3A\x98\x40"s   // to 1550.5 nm
           "\x07\x00\x00\x00"s                   // a point count that is not to be believed
           "\x00\x00\x00\x00\x00\x00\x04\x40"s   // 2.5 ns
           "\x00"s                               // reflection
           "\xE8\x07\x03\x00\x04\x00\x0E\x00"s   // Thursday 14 March 2024
           "\x09\x00\x1A\x00\x35\x00\x00\x00"s + // 09:26:53
           "\x00\x00\x00\x00\x00\x00\xF0\x3F"s +
           std::string(40, '\0') + // the six values: 1, 0, ...
           "\x02\x00\x00\x00"s
           "\x2D\x43\x1C\xEB\xE2\x36\xDA\x3E\x2D\x43\x1C\xEB\xE2\x36\xDA\x3E"s  // 6.25e-6
           "\x2D\x43\x1C\xEB\xE2\x36\xEA\x3E\x2D\x43\x1C\xEB\xE2\x36\xEA\x3E"s; // 1.25e-5
}

// The type of the value decides how many bytes are replaced: 2.0F covers the four of the version,
// 1540.0 the eight of a wavelength. The offset plus that size must stay within the 133 bytes.
template <class T>
std::string handMadeFileWith(std::size_t offset, T value)
{
    std::string bytes = handMadeFile();
    std::memcpy(&bytes[offset], &value, sizeof value);
    return bytes;
}

template <class T>
T valueAt(const std::string& bytes, std::size_t offset)
{
    T value;
    // Copied, because a double at offset 101 is not aligned. Only the first byte's position is
    // checked by at().
    std::memcpy(&value, &bytes.at(offset), sizeof value);
    return value;
}

void store(const std::string& name, const std::string& bytes)
{
    std::filesystem::create_directories(pathOf("ZYR"));
    writeFile(pathOf("ZYR/" + name), bytes);
}

/// The instrument that the hand-made file is right for.
void startWithHandMadeFile()
{
    sim::Setup setup{.fibre = {.reflections = {{1, -40, {0, 0}}, {2, -50, {1.57, 0}}}}};
    setup.optics.p = {1.0};
    setup.optics.s = {0.5};
    // No test loads this file by a call of its own, so it has to be in place before the instrument
    // starts.
    store("zyrCal_refl.dat", handMadeFile());
    startInstrument(setup);
}

/// A gain takes the fringe's peak to 1, and one side of the spectrum holds half of that.
void expectHandMadeLevels()
{
    acquire();
    // Half the amplitude is 20 log10(0.5) = -6.02 dB. The second reflection returns in S, where
    // the detector gives half as much; with P's gains it would read another 6 dB lower, so a
    // mix-up of the curves shows.
    EXPECT_NEAR(returnLossDb(0, 1), -40 - 6.02, 0.05);
    EXPECT_NEAR(returnLossDb(0, 2), -50 - 6.02, 0.05);
}

TEST(CalibrationFile, IsReadAsLaidOut)
{
    startWithHandMadeFile();
    expectHandMadeLevels();
    // The file's own 7 points and 2.5 ns are not taken over.
    EXPECT_EQ(getCalParam(WYX_CAL_POINT_COUNT, WYX_CAL_RECORD), 131072);
    EXPECT_EQ(getCalParam(WYX_CAL_VECTOR_LENGTH, WYX_CAL_RECORD), 1);

    char name[ZYRSDK_TEXT_BYTES];
    char date[ZYRSDK_TEXT_BYTES];
    float spanNm = 0, startNm = 0, endNm = 0, spansNm[WYX_MAX_CAL_RANGES];
    std::uint32_t spanCount = 0;
    require(ZYRSDK_GetCalilbrationDetails(name, &spanNm, &startNm, &endNm, spansNm, &spanCount, date));
    EXPECT_STREQ(name, "zyrCal_refl");
    EXPECT_STREQ(date, "3/14/2024  09:26:53");
    EXPECT_EQ(startNm, 1548);
    // The end follows from the point count, not from the file: 131072 / 400 = 327.68 GHz, or 2.626
    // nm, which gives 1550.626 and not 1550.5.
    EXPECT_NEAR(endNm, 1548 + 131072 / 400.0 / 124.8, 0.01); // 124.8 GHz to a nm

    // Each measurement carries that date.
    char unwanted[ZYRSDK_TEXT_BYTES];
    char calibrated[ZYRSDK_TEXT_BYTES];
    float groupIndex = 0;
    std::uint8_t windowed = 0;
    require(ZYRSDK_GetMeasurementDetails(0, nullptr, nullptr, nullptr, &groupIndex, &windowed, unwanted,
                                         unwanted, calibrated, unwanted, unwanted));
    EXPECT_STREQ(calibrated, date);

    // For the host's own eyes nothing is judged, and nothing becomes active.
    store("zyrCal_trans.dat", handMadeFileWith(0, 2.0F));
    // Goes in as transmission, and the path that comes back is that of the transmission file. It
    // comes out as reflection, which is what the byte at 32 says.
    std::uint8_t type = WYX_TRANSMISSION;
    float version = 0, vectorLengthNs = 0;
    std::uint32_t length = 0, points = 0;
    std::array<float, 2> p{}, s{};
    char path[WYX_CAL_LIST_BYTES];
    // The values come back as they stand in the file, even the version 2 that a load refuses. The
    // arrays need room for the file's curve length, here 2.
    require(loadZYRcalDataToLV(&type, &startNm, &endNm, &version, &vectorLengthNs, &length, &points, p.data(),
                               s.data(), path));
    EXPECT_THAT(std::tuple(type, startNm, endNm, version, vectorLengthNs, length, points),
                testing::FieldsAre(WYX_REFLECTION, 1548, 1550.5, 2, 2.5, 2, 7));
    EXPECT_THAT(p, ElementsAre(6.25e-6F, 6.25e-6F));
    EXPECT_THAT(s, ElementsAre(1.25e-5F, 1.25e-5F));
    EXPECT_EQ(path, pathOf("ZYR/zyrCal_trans.dat"));
}

TEST(CalibrationFile, IsWrittenAsLaidOut)
{
    startWithHandMadeFile();
    calibrate({1548, 1550.5F});
    const std::string bytes = readFile(pathOf("ZYR/zyrCal_refl.dat"));

    // 1 ns is 327 points, and the next power of two is 512.
    ASSERT_EQ(bytes.size(), 101 + 2 * 8 * 512);
    EXPECT_EQ(bytes.substr(0, 20), handMadeFile().substr(0, 20));
    // 131072 points, 1 ns and reflection, in place of the hand-made 7 points and 2.5 ns.
    EXPECT_EQ(bytes.substr(20, 13), "\x00\x00\x02\x00"s
                                    "\x00\x00\x00\x00\x00\x00\xF0\x3F"s
                                    "\x00"s);
    EXPECT_NE(bytes.substr(33, 16), handMadeFile().substr(33, 16));
    EXPECT_GE(valueAt<std::uint16_t>(bytes, 33), 2024);
    // The six values are the same as in the hand-made file; the curve length is now 512.
    EXPECT_EQ(bytes.substr(49, 52), handMadeFile().substr(49, 48) + "\x00\x02\x00\x00"s);
    for (const std::size_t point : {0, 256, 511}) {
        // Twice the hand-made gain, 2 / 160000, which makes up for the 6.02 dB that the hand-made
        // file leaves out. S begins 512 doubles after P and has 2 / 80000.
        EXPECT_NEAR(valueAt<double>(bytes, 101 + 8 * point) * 160000 / 2, 1, 0.05);
        EXPECT_NEAR(valueAt<double>(bytes, 101 + 8 * (512 + point)) * 80000 / 2, 1, 0.05);
    }
}

TEST(CalibrationFile, ABadOneLeavesTheActiveCalibration)
{
    struct Case {
        std::string bytes;
        int status;
        const char* text;
    };
    const char* corrupted = "appears to be corrupted";
    // In order: an old version, a start that is too low, one that is not a number and so fails
    // every ordered comparison, an end before the start, curve lengths of 1 and of 4294967295, and
    // a last S gain that no float can hold.
    std::vector<Case> cases{
        {handMadeFileWith(0, 2.0F), -2, corrupted},
        {handMadeFileWith(4, 1529.9), -2, "Failed to read from file /"},
        {handMadeFileWith(4, std::nan("")), -2, "Failed to read from file /"},
        {handMadeFileWith(12, 1540.0), -2, corrupted},
        {handMadeFileWith(97, 1U), -2, corrupted},
        {handMadeFileWith(97, 0xFFFFFFFFU), -1, "memory could not be allocated"},
        {handMadeFileWith(125, 1e300), -2, corrupted},
    };
    // Cuts the file at every length from 0 to 132 bytes. The first P gain is 1 instead of 6.25e-6,
    // so if a cut file were taken over, the level at the end would be about 104 dB off.
    for (std::size_t size = 0; size < handMadeFile().size(); ++size)
        cases.push_back({handMadeFileWith(101, 1.0).substr(0, size), -2, "was being read from a file"});

    startWithHandMadeFile();
    for (const Case& bad : cases) {
        store("zyrCal_refl.dat", bad.bytes);
        // Starts as 1, so that the 0 below must have been written by the call.
        std::uint8_t loaded = 1;
        EXPECT_TRUE(failsWith(ZYRSDK_LoadCalibration(&loaded), bad.status, HasSubstr(bad.text)));
        EXPECT_EQ(loaded, 0);
    }
    // By now the file on disk is a cut one, so these levels can come only from the calibration in
    // memory.
    expectHandMadeLevels();
}

TEST(CalibrationFile, NamesStayInTheFolder)
{
    char text[WYX_CAL_LIST_BYTES];
    std::uint16_t current = 9;
    std::uint16_t standard = 9;
    GetZyrCalFiles(text, WYX_REFLECTION, &current, &standard);
    EXPECT_THAT(std::tuple(std::string(text), current, standard), testing::FieldsAre("", 0, 0));
    require(GetZyrCalFilesPath(text));
    EXPECT_EQ(text, pathOf("ZYR/"));

    // The name is cut to 80 characters: the file of 80 is the current one below.
    require(ZYRSDK_SetCalibrationFilename(std::string(90, 'm').c_str(), 0));
    // Both kinds of slash are refused, and the name set before stays current.
    for (const char* name : {"../up", "/etc/any", "..\\up"})
        EXPECT_EQ(ZYRSDK_SetCalibrationFilename(name, 0), -3);
    const std::string cut(80, 'm');
    for (const std::string& name : {"a.dat"s, "b.txt"s, cut + ".dat", "zyrCal_refl.dat"s})
        store(name, "");
    GetZyrCalFiles(text, WYX_REFLECTION, &current, &standard);
    // Indexes count from 0 in the sorted list, which leaves out b.txt.
    EXPECT_THAT(std::tuple(std::string(text), current, standard),
                testing::FieldsAre("a#" + cut + "#zyrCal_refl#", 1, 2));

    // The list ends with the last name that fits whole.
    for (char last = 'a'; last <= 'z'; ++last)
        store(std::string(99, 'A') + last + ".dat", "");
    GetZyrCalFiles(text, WYX_REFLECTION, &current, &standard);
    // An entry is 100 characters and a #, so nine make 909. Capitals sort before the other names.
    EXPECT_EQ(std::strlen(text), 9 * 101);

    // Without a name, the 1 brings back the standard one.
    require(ZYRSDK_SetCalibrationFilename(nullptr, 1));
    require(GetZyrCalFilename(text, WYX_REFLECTION, 0));
    EXPECT_STREQ(text, "zyrCal_refl");
}

} // namespace
