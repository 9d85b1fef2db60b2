/*
 * Sets configuration values, from text or through setters, and checks what the getters answer. The
 * configuration calls take no handle, so they share one state within a process: the first test
 * needs it untouched, and some others load a text or the defaults before they set anything. The
 * last tests check program texts, installed memory and conversions between delay and length.
 */
#include "tests/support/Failures.hpp"

#include <wyx/configuration.h>
#include <wyx/profile.h>
#include <wyx/program_info.h>
#include <wyx/settings.h>
#include <wyx/wavelength_reference.h>

#include <cmath>
#include <utility>

#include <sys/sysinfo.h>

namespace {

using test::succeeds;

TEST(Profile, AnswersBeforeAnyConfiguration)
{
    EXPECT_EQ(CfgGetStartWL(), 0);
    EXPECT_EQ(CfgGetMotorSteps(), 7000);
    EXPECT_EQ(CfgGetDeciFactor(), 1);
    EXPECT_EQ(getRefWavelength(), 1550);
    char text[] = "stale";
    // The getter must overwrite the buffer even when it has no serial number to give.
    EXPECT_EQ(CfgGetSystemSerialNum(text, sizeof text), 0u);
    EXPECT_STREQ(text, "");
}

TEST(Profile, SweepRateKeepsToTheLimitsOfTheBandAndYieldsToTheExtendedMode)
{
    ASSERT_TRUE(succeeds(
        LoadConfigurationFromString("Laser Sweep Rate (nm/sec)=20\nExt Length Sweep Rate (nm/sec)=35")));
    // The 1550 nm band keeps rates within 10 to 200, and NaN ends at the lower limit instead of
    // passing through.
    for (const auto& [asked, kept] : {std::pair{500.0F, 200}, {2, 10}, {NAN, 10}, {150, 150}}) {
        CfgSetSweepRate(asked);
        EXPECT_EQ(CfgGetSweepRate(), kept) << asked;
    }
    // The 1310 nm band stops at 100, so 150 is cut. The default rate stays the loaded 20, whatever
    // was set.
    setWlRefType(WYX_WL_REF_1310);
    CfgSetSweepRate(150);
    EXPECT_EQ(CfgGetSweepRate(), 100);
    EXPECT_EQ(CfgGetDefaultSweepRate(), 20);

    CfgSetScanMode(WYX_SCAN_MODE_EXTENDED);
    EXPECT_EQ(CfgGetSweepRate(), 35);
    EXPECT_EQ(CfgGetDefaultSweepRate(), 35);
}

TEST(Profile, HysteresisAboveTheRangeFallsBackToTheMiddle)
{
    // The codes fit a line from -10 to 10 onto 0 to 255: 5 gives (5 + 10) / 20 * 255 = 191.25,
    // kept as 191. Too low a level is held at 0, but too high a one gives 127, not 255.
    for (const auto& [level, code] : {std::pair{-20.0F, 0}, {5, 191}, {10, 255}, {10.1F, 127}}) {
        CfgSetHystLow(level);
        EXPECT_EQ(CfgGetHystLow(), code) << level;
    }
}

TEST(Profile, MotorPaceFollowsTheTravel)
{
    struct Case {
        const char* text;
        int delay, size;
    };
    // 755 steps is the last travel with the long delay; the step size is still 1 on both sides of
    // that edge.
    for (const Case& motor : {Case{"Num Motor Steps=700", 10, 1},
                              {"Num Motor Steps=755", 10, 1},
                              {"Num Motor Steps=756", 3, 1},
                              {"Num Motor Steps=7000", 3, 9}}) {
        ASSERT_TRUE(succeeds(LoadConfigurationFromString(motor.text)));
        EXPECT_EQ(CfgGetStepDelay(), motor.delay) << motor.text;
        EXPECT_EQ(CfgGetStepSize(), motor.size) << motor.text;
    }
}

TEST(Profile, DerivedValuesFollowTheirSetters)
{
    ASSERT_TRUE(succeeds(LoadDefaultConfiguration()));
    CfgSetReflectionDelay(5);
    // A delay of 1 is not kept, nor does the 5 before it survive.
    CfgSetReflectionDelay(1);
    EXPECT_EQ(CfgGetReflectionDelay(), 23);

    CfgSetTriggerDelay(1000);
    CfgSetDeciFactor(4);
    // The actual delay stays as set, while the other getter divides it by the decimation: 1000 / 4
    // = 250.
    EXPECT_EQ(CfgGetActualTrigDelay(), 1000);
    EXPECT_EQ(CfgGetTriggerDelay(), 250);
    EXPECT_NEAR(CfgGetDacExtendNumPts(), 249.567 * 250, 0.1); // 2 nm are 249.567 GHz at 1550 nm

    EXPECT_EQ(CfgGetLaserAccel(), 1);
    CfgSetSweepMode(2);
    EXPECT_EQ(CfgGetLaserAccel(), 9);
}

TEST(Profile, StaysInsideArraysAndBuffers)
{
    const std::string text = "StdAmp6=1\nAmp0=2\nAmp6=3\nBand=C and L\nSystem Type=" + std::string(200, 't');
    ASSERT_TRUE(succeeds(LoadConfigurationFromString(text.c_str())));
    // Indices -1, 7 and 12 must answer 0, while 11 still holds a value.
    EXPECT_EQ(CfgGetStdRolloffCoeff(7), 0);
    EXPECT_EQ(CfgGetDeciRolloffCoeff(-1), 0);
    EXPECT_EQ(CfgGetLongRolloffCoeff(11), 1);
    EXPECT_EQ(CfgGetLongRolloffCoeff(12), 0);

    char band[4];
    // The length returned is that of the cut text, without its terminator.
    EXPECT_EQ(CfgGetWavelengthBand(band, sizeof band), 3u);
    EXPECT_STREQ(band, "C a");
    EXPECT_EQ(CfgGetWavelengthBand(nullptr, 0), 0u);
    char type[WYX_SYSTEM_TYPE_BYTES];
    CfgGetSystemType(type);
    EXPECT_EQ(type, std::string(63, 't'));
}

TEST(Settings, AnUnknownFileTypeMeansAsLoaded)
{
    // 7 reads back as 2, not as the 1 set just before.
    for (const auto& [asked, kept] : {std::pair<uint16_t, int>{1, 1}, {7, 2}, {0, 0}}) {
        ZYR_SetBinFileType(asked);
        EXPECT_EQ(ZYR_GetBinFileType(), kept);
    }
}

TEST(ProgramInfo, TextsNeedNoMoreRoomThanTheyTake)
{
    const std::pair<int (*)(char*), std::string> cases[] = {
        {getProgramName, "Zyrscope"},         {getProgramVISName, "ZYR - Desktop Analysis Software"},
        {getProgramAbbreviation, "ZYR 7300"}, {getSystemType, "ZYR"},
        {getSwReleaseCandidateInfo, "1"},     {getSwReleaseInfo, "3.14.0"},
        {getSwDateInfo, "08.21.2020"},
    };
    for (const auto& [get, text] : cases) {
        // The filler shows how far each getter writes: "ZYR" may change four bytes, its terminator
        // included.
        std::string buffer(WYX_PROGRAM_NAME_BYTES, '#');
        EXPECT_EQ(get(buffer.data()), 0);
        EXPECT_EQ(buffer, text + '\0' + std::string(buffer.size() - text.size() - 1, '#'));
    }
}

TEST(ProgramInfo, CountsAllOfTheInstalledMemory)
{
    struct sysinfo machine {};
    ASSERT_EQ(sysinfo(&machine), 0);
    // totalram counts units of mem_unit bytes, and widening it first keeps the product from
    // overflowing.
    EXPECT_EQ(getInstalledRAM_MB(), std::uint64_t{machine.totalram} * machine.mem_unit / (1024 * 1024));
}

TEST(ProgramInfo, ConvertsBetweenDelayAndLength)
{
    // With 0 the third argument is the delay to subtract and light travels both ways: (32 - 22) *
    // 0.299792458 / 1.5 / 2. With 1 it is the fourth, and the path isn't halved.
    EXPECT_FLOAT_EQ(timeDelayToLength(32, 0, 22, 15), 0.99930813F);
    EXPECT_FLOAT_EQ(timeDelayToLength(25, 1, 22, 15), 1.99861626F);
    EXPECT_FLOAT_EQ(lengthToTimeDelay(0.99930813F, 0, 22, 15), 32);
    EXPECT_FLOAT_EQ(lengthToTimeDelay(1.99861626F, 1, 22, 15), 25);
}

} // namespace
