#include "instrument/MeasurementSettings.hpp"
#include "instrument/control/config/ScanSizes.hpp"
#include "tests/support/Failures.hpp"
#include "tests/support/Files.hpp"

#include <wyx/configuration.h>
#include <wyx/storage.h>

#include <bit>
#include <cmath>

namespace {

using namespace wyx;
using test::failsWith;
using test::succeeds;
using testing::ElementsAre;
using testing::HasSubstr;

int load(const std::string& text)
{
    return LoadConfigurationFromString(text.c_str());
}

std::string textOf(uint32_t (*accessor)(char*, uint32_t))
{
    std::array<char, 32> text{};
    accessor(text.data(), text.size());
    return text.data();
}

template <auto accessor, int... index>
float asFloat()
{
    return static_cast<float>(accessor(index...));
}

template <auto accessor, std::size_t index>
float copiedElement()
{
    std::array<float, 3> values{};
    accessor(values.data());
    return values[index];
}

struct Wiring {
    const char* key;
    float (*read)();
    float byDefault;
};

const Wiring wirings[] = {
    {"Trigger Delay (ns)", CfgGetActualTrigDelay, 400},
    {"Spinner Delay (ns)", CfgGetSpinnerDelay, 8},
    {"Reflection Delay (ns)", CfgGetReflectionDelay, 22},
    {"Transmission Delay (ns)", CfgGetTransmissionDelay, 15},
    {"Aux Delay (ns)", CfgGetAuxDelay, 0},
    {"InternalCal Delay (ns)", CfgGetInternalCaldelay, 0},
    {"Reference Diff Delay (ns)", getReferenceDelay, 200},
    {"Aux Time Slice Width (ns)", getAuxTimeSliceWidth, 30},
    {"LM_Chan_Gain", CfgGetLMChanGain, 0},
    {"P_Chan_Gain", CfgGetPChanGain, 0},
    {"S_Chan_Gain", CfgGetSChanGain, 0},
    {"TRIG_Chan_Gain", CfgGetTrigChanGain, 0},
    {"SPIN_Chan_Gain", CfgGetSpinChanGain, 0},
    {"Laser Type", asFloat<CfgGetLaserType>, 1},
    {"Laser Power (mW)", CfgGetLaserPower, 8},
    {"Laser Accel Range (nm)", CfgGetLaserAccelNormal, 1},
    {"Fast Scan Laser Accel Range (nm)", CfgGetLaserAccelFast, 9},
    {"Laser Slope Coeff (V/nm)", CfgGetLaserSlope, -0.17F},
    {"Laser Intercept Coeff (V)", CfgGetLaserIntercept, 270},
    {"Internal Dispersion (fs/GHz)", CfgGetInternalDispersion, 0},
    {"NumSrcPorts", CfgGetNumSrcPorts, 1},
    {"NumDetPorts", CfgGetNumDetPorts, 1},
    {"First Port", CfgGetFirstAvailPort, 1},
    {"DAQ Extend (nm)", CfgGetDacExtend, 2},
    {"ZYR Long Range Only", asFloat<CfgGetZYRLongRangeOnly>, 0},
    {"StartDirection", asFloat<CfgGetMotorStartDirection>, 0},
    {"Pos1", asFloat<CfgGetMotorStartPos1>, 120},
    {"Pos2", asFloat<CfgGetMotorStartPos2>, 120},
    {"sfCoeff2", copiedElement<CfgGetAmpScaleFactorCoeffs, 2>, 0},
    {"PsfCoeff0", copiedElement<CfgGetPhaseScaleFactorCoeffs, 0>, 0},
    {"sAmp0", CfgGetsAmp0, 0},
    {"pAmp1", CfgGetpAmp1, 0},
    {"sPhase2", CfgGetsPhase2, 0},
    {"pPhase3", CfgGetpPhase3, 0},
    {"Max Extended Length Range (m)", getMaxExtendedLength, 2200},
    {"Internal Display Length (m)", getInternalDisplayLength, 1},
    {"Min WL Range (nm)", CfgGetMinScanRange, 1},
    {"StdAmp6", asFloat<CfgGetStdRolloffCoeff, 6>, 0},
    {"Amp3", asFloat<CfgGetDeciRolloffCoeff, 3>, 0},
    {"longAmp11", asFloat<CfgGetLongRolloffCoeff, 11>, 1},
};

TEST(Parser, EachKeyReachesItsAccessorAndNoOther)
{
    for (const Wiring& changed : wirings) {
        ASSERT_TRUE(succeeds(load(std::string(changed.key) + "=7")));
        for (const Wiring& wiring : wirings)
            EXPECT_EQ(wiring.read(), &wiring == &changed ? 7 : wiring.byDefault)
                << wiring.key << " after setting " << changed.key;
    }
}

TEST(Parser, KeepsTextsAndNamesTheSystemWhenTheTextDoesNot)
{
    ASSERT_TRUE(succeeds(load("System S/N=s\nHW Version=h\nOptics Box S/N=o\nLaser S/N=l\nS_Gain4=3100")));
    EXPECT_EQ(textOf(CfgGetSystemSerialNum) + textOf(CfgGetHWVersion) + textOf(CfgGetOBSerialNum) +
                  textOf(CfgGetLaserSerialNum) + textOf(CfgGetWavelengthBand),
              "sholxxxxxxxxxxx");
    EXPECT_STREQ(profile().systemType.data(), "ZYR 7300");
    EXPECT_THAT(profile().sGainDacs, ElementsAre(1, 1, 1, 1, 3100));
    EXPECT_TRUE(IsConfigurationLoaded());

    ASSERT_TRUE(succeeds(LoadDefaultConfiguration()));
    EXPECT_EQ(textOf(CfgGetSystemSerialNum), "0");
    EXPECT_FALSE(IsConfigurationLoaded());
}

TEST(Parser, LimitsChooseTheBand)
{
    struct Case {
        const char* text;
        float bandNm, fastStartNm, rangeNm;
    };
    const Case cases[] = {
        {"", 1550, 1530, 84},
        {"Low Limit (nm)=1260\nHigh Limit (nm)=1360", 1310, 1270, 100},
        {"Low Limit (nm)=1400\nHigh Limit (nm)=1460\nLow Limit Fast (nm)=1410", 1550, 1410, 60}, // a tie
    };
    for (const Case& band : cases) {
        ASSERT_TRUE(succeeds(load(band.text)));
        EXPECT_EQ(getRefWavelength(), band.bandNm) << band.text;
        EXPECT_EQ(getWlRefType(), band.bandNm == 1310) << band.text;
        EXPECT_EQ(CfgGetStartWLFast(), band.fastStartNm) << band.text;
        EXPECT_EQ(CfgGetWLRange(), band.rangeNm) << band.text;
    }
}

TEST(Parser, ABadTextChangesNothing)
{
    ASSERT_TRUE(succeeds(load("Laser Power (mW)=5\nSystem S/N=good")));
    const uint32_t rawScanSize = getRawScanSize();
    const std::string other = "Laser Power (mW)=6\nSystem S/N=bad\nMax Extended Length Range (m)=9\n"
                              "Low Limit (nm)=1260\nHigh Limit (nm)=1360\n";
    const std::pair<const char*, const char*> faults[] = {{"P_Gain4=lots", "P_Gain4"},
                                                          {"Laser Type=257", "Laser Type"},
                                                          {"Pos1=-1", "Pos1"},
                                                          {"Trigger Delay (ns)=0", "no scan"},
                                                          {"Trigger Delay (ns)=-400", "no scan"},
                                                          {"High Limit (nm)=1260", "no scan"},
                                                          {"High Limit (nm)=1200", "no scan"},
                                                          {"DAQ Extend (nm)=-1", "no scan"}};
    for (const auto& [line, reason] : faults) {
        EXPECT_TRUE(failsWith(load(other + line), -1, HasSubstr(reason))) << line;
        EXPECT_EQ(CfgGetLaserPower(), 5);
        EXPECT_EQ(textOf(CfgGetSystemSerialNum), "good");
        EXPECT_EQ(getMaxExtendedLength(), 2200);
        EXPECT_EQ(getWlRefType(), 0);
        EXPECT_EQ(getRawScanSize(), rawScanSize);
        EXPECT_TRUE(IsConfigurationLoaded());
    }
}

TEST(Parser, AbsurdSizingValuesFailOrGiveAScanThatFitsItsStorage)
{
    for (const char* key : {"Trigger Delay (ns)", "Low Limit (nm)", "High Limit (nm)", "DAQ Extend (nm)"}) {
        for (const char* value :
             {"-3e38", "-1e-3", "1e-44", "1e-9", "0.001", "1523.001", "1e5", "1e9", "1e19", "3e38"}) {
            SCOPED_TRACE(std::string(key) + "=" + value);
            if (load(std::string(key) + "=" + value) != 0)
                continue;
            EXPECT_TRUE(std::has_single_bit(CfgGetMaxRawMeasCount()));
            EXPECT_GE(getRawScanSize(), CfgGetMaxRawMeasCount());
            if (const int status = CreateRawDataStorageZYR(6, 1, 0); status != 0) {
                EXPECT_TRUE(failsWith(status, -1, HasSubstr("memory")));
            }
        }
    }
}

TEST(Parser, ReadsAFileAndSaysWhatIsWrongWithOne)
{
    const std::string path = test::pathOf("system.ini");
    EXPECT_TRUE(
        failsWith(LoadConfigurationFromFile(path.c_str()), -2, HasSubstr("Unable to open file " + path)));
    test::writeFile(path, "Pos1=many\r\n");
    EXPECT_TRUE(failsWith(LoadConfigurationFromFile(path.c_str()), -1, HasSubstr("Pos1")));
    for (const std::string_view utf16 :
         {std::string_view("P\0o\0s\0", 6), std::string_view("\0P\0o\0s", 6),
          std::string_view("\xFF\xFEP\0", 4), std::string_view("\xFE\xFF\0P", 4)}) {
        test::writeFile(path, std::string(utf16));
        EXPECT_TRUE(failsWith(LoadConfigurationFromFile(path.c_str()), -1, HasSubstr("not a plain text")));
    }
    EXPECT_FALSE(IsConfigurationLoaded());

    // As a host writes it from the buffer that it gave GetConfigurationString: what follows the text is not
    // read.
    std::string padded = "[Motors]\r\nPos1 = 33\r\n";
    padded.resize(4096, '\0');
    padded.replace(100, 9, "Pos1 = 44");
    test::writeFile(path, padded);
    ASSERT_TRUE(succeeds(LoadConfigurationFromFile(path.c_str())));
    EXPECT_EQ(CfgGetMotorStartPos1(), 33);
    EXPECT_TRUE(IsConfigurationLoaded());
}

// The expected sizes were worked out in double precision. A float resolves a wavelength to 0.12 pm, which is
// 25 samples at the longest delay here.
void expectSizes(float spanNm, double expectedSpanNm, uint32_t points, uint32_t rawSamples)
{
    EXPECT_NEAR(spanNm, expectedSpanNm, 1e-3);
    EXPECT_EQ(CfgGetMaxRawMeasCount(), points);
    EXPECT_NEAR(getRawScanSize(), rawSamples, 50);
}

TEST(ScanSizes, FollowDelayLimitsAndLines)
{
    struct Case {
        const char* text;
        double spanNm;
        uint32_t points, rawSamples;
    };
    const Case cases[] = {
        {"", 85.9260, 1 << 22, 4393957},
        {"Low Limit (nm)=1530\nHigh Limit (nm)=1595", 42.1756, 1 << 21, 2346717}, // 86 nm don't fit: halved
        {"Trigger Delay (ns)=1630", 40.9961, 1 << 23, 10054678}, // the sweep reaches back to the last line
        {"Low Limit (nm)=1260\nHigh Limit (nm)=1360", 58.2779, 1 << 22, 4473814}};
    for (const Case& scan : cases) {
        SCOPED_TRACE(scan.text);
        ASSERT_TRUE(succeeds(load(scan.text)));
        expectSizes(calcMaxScanSizes(), scan.spanNm, scan.points, scan.rawSamples);
    }

    ASSERT_TRUE(succeeds(load("Trigger Delay (ns)=1630")));
    setRawPointLimit(1 << 22);
    updateScanSizes();
    EXPECT_EQ(CfgGetMaxRawMeasCount(), 1u << 22);
}

TEST(ScanSizes, OfTheTypicalInstrumentsReplaceAnotherBand)
{
    ASSERT_TRUE(succeeds(load("Low Limit (nm)=1260\nHigh Limit (nm)=1360")));
    CfgSetDeciFactor(2);
    LoadCfgDefaults();
    expectSizes(CfgGetWLRange(), 39.2124, 1 << 22, 4484113);
    LoadZyrCfgDefaults();
    expectSizes(CfgGetWLRange(), 40.7784, 1 << 23, 8982018);
    EXPECT_EQ(CfgGetTriggerDelay(), 1630);
    EXPECT_EQ(CfgGetReflectionDelay(), 70);
}

TEST(ScanSizes, CanBeTriedForOtherLimits)
{
    EXPECT_TRUE(std::isnan(calcMaxScanSizes()));
    ASSERT_TRUE(succeeds(LoadDefaultConfiguration()));
    float spanNm = 0;
    uint32_t rawSamples = 0;
    EXPECT_EQ(testWLRange(400, 1540, 1560, &spanNm, &rawSamples), 1u << 19);
    expectSizes(spanNm, 10.4664, 1 << 19, 723941);
    EXPECT_EQ(rawSamples, getRawScanSize());

    EXPECT_EQ(testWLRange(NAN, 1540, 1560, &spanNm, &rawSamples), 0u);
    EXPECT_TRUE(std::isnan(spanNm));
    EXPECT_EQ(rawSamples, 0u);
    EXPECT_EQ(CfgGetMaxRawMeasCount(), 1u << 19);
}

} // namespace
