#include "instrument/control/hardware/FrontEnd.hpp"
#include "tests/instrument/Bench.hpp"
#include "tests/support/Files.hpp"

#include <wyx/configuration.h>
#include <wyx/profile.h>

#include <algorithm>

namespace {

using test::failsWith;
using test::succeeds;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

class EepromText : public testing::Test {
protected:
    void SetUp() override { test::connectInstrument(); }

    static std::span<uint8_t> decimationBytes() { return sim::eeprom().subspan(0x7000, 2); }

    const std::string path = test::pathOf("system.ini");
};

TEST_F(EepromText, LoadsWithItsDecimationAndGains)
{
    sim::setEepromText("Trigger Delay (ns)=812.5\nS_Gain0=11\nP_Gain0=12\n");
    std::ranges::copy(std::array<uint8_t, 2>{2, 3}, decimationBytes().begin());
    ASSERT_TRUE(succeeds(LoadConfiguration()));
    EXPECT_TRUE(IsConfigurationLoaded());
    EXPECT_EQ(CfgGetTriggerDelay(), 406.25);
    EXPECT_EQ(CfgGetResSelection(), 3);
    EXPECT_EQ(wyx::selectedGainStep().sDac, 11);
    EXPECT_EQ(wyx::selectedGainStep().pDac, 12);

    decimationBytes()[0] = 3;
    ASSERT_TRUE(succeeds(LoadConfiguration()));
    EXPECT_THAT(decimationBytes(), ElementsAre(1, 0));
    EXPECT_EQ(CfgGetTriggerDelay(), 812.5);
    EXPECT_EQ(CfgGetResSelection(), 0);
}

TEST_F(EepromText, AFailedLoadKeepsTheValuesAndCountsAsNotLoaded)
{
    sim::setEepromText("Trigger Delay (ns)=500\n");
    ASSERT_TRUE(succeeds(LoadConfiguration()));
    decimationBytes()[0] = 4;

    sim::failTransfer(2, sim::Fault::error); // the decimation has been read by then
    EXPECT_TRUE(failsWith(LoadConfiguration(), -1, HasSubstr("Failed to read EEPROM")));
    EXPECT_FALSE(IsConfigurationLoaded());
    EXPECT_EQ(CfgGetTriggerDelay(), 500);

    sim::setEepromText("Trigger Delay (ns)=0\n");
    EXPECT_TRUE(failsWith(LoadConfiguration(), -1, HasSubstr("no scan")));
    EXPECT_EQ(CfgGetTriggerDelay(), 500);
    // The options still in memory are not this instrument's, and must not overwrite its text.
    EXPECT_EQ(UpdateConfigurationString("Pos1", "5", 1), -1);
    EXPECT_EQ(sim::eepromText(), "Trigger Delay (ns)=0\n");
}

TEST_F(EepromText, IsCopiedOutEvenWithoutATerminator)
{
    std::ranges::fill(sim::eeprom().subspan(0x4000, 4097), 'a');
    std::vector<char> buffer(5000, '?');
    ASSERT_TRUE(succeeds(GetConfigurationString(buffer.data(), 5000)));
    EXPECT_EQ(buffer.data(), std::string(4096, 'a'));
    ASSERT_TRUE(succeeds(GetConfigurationString(buffer.data(), 3)));
    EXPECT_STREQ(buffer.data(), "aa");
    EXPECT_TRUE(succeeds(GetConfigurationString(nullptr, 0)));
}

TEST_F(EepromText, AnUpdateReachesTheInstrumentOnRequestAndTheRecordAtTheNextLoad)
{
    sim::setEepromText("System S/N=42\n");
    ASSERT_TRUE(succeeds(UpdateConfigurationString("Pos1", "5", 0)));
    EXPECT_EQ(sim::eepromText(), "System S/N=42\n");

    ASSERT_TRUE(succeeds(UpdateConfigurationString("Trigger Delay (ns)", "400.400000", 1)));
    const std::string text = sim::eepromText();
    EXPECT_THAT(text, StartsWith("System S/N=42\nTrigger Delay (ns)=400.400000\nSpinner Delay (ns)=8.0\n"));
    EXPECT_THAT(text, HasSubstr("\nSystem Type=\nStartDirection=0\nPos1=5\nPos2=120\nsfCoeff0=0.0\n"));
    EXPECT_THAT(text, EndsWith("\nLaser S/N=xxxxxxxxxxx\nBand=xxxxxxxxxxx\n"));
    EXPECT_EQ(std::ranges::count(text, '\n'), 102);

    EXPECT_EQ(CfgGetTriggerDelay(), 400);
    ASSERT_TRUE(succeeds(ParseConfiguration()));
    EXPECT_EQ(CfgGetTriggerDelay(), 400.4F);
}

TEST_F(EepromText, AnUpdateThatWouldNotFitOrNotLoadLeavesNoTrace)
{
    ASSERT_TRUE(succeeds(UpdateConfigurationString("Band", "", 1)));
    const std::string before = sim::eepromText();
    const std::string filler(4096 - before.size(), 'b');

    test::LogCapture log;
    EXPECT_TRUE(failsWith(UpdateConfigurationString("Band", filler.c_str(), 1), -1, HasSubstr("memory")));
    EXPECT_EQ(log.texts().at(0), "Configuration length 4096 is greater than EEPROM size 4096");
    EXPECT_EQ(UpdateConfigurationString("Trigger Delay (ns)", "nan", 1), -1);
    EXPECT_EQ(UpdateConfigurationString("Band", "C\nLaser Power (mW)=99", 1), -3);
    sim::failTransfer(0, sim::Fault::error);
    EXPECT_TRUE(
        failsWith(UpdateConfigurationString("Pos1", "5", 1), -1, HasSubstr("Failed to write EEPROM")));
    EXPECT_EQ(sim::eepromText(), before);

    ASSERT_TRUE(succeeds(UpdateConfigurationString("Band", filler.c_str() + 1, 1)));
    EXPECT_EQ(sim::eepromText(), before.substr(0, before.size() - 1) + filler.substr(1) + "\n");
}

TEST_F(EepromText, OnlyAGoodFileReplacesIt)
{
    const std::string before = sim::eepromText();
    test::LogCapture log;
    EXPECT_TRUE(failsWith(WriteConfigurationFromFile(path.c_str()), -2, HasSubstr("Unable to open file")));
    EXPECT_EQ(log.texts().back(), "Failed loading from file " + path);
    for (const std::string& bad : {std::string("Low Limit (nm)=1700"), "Band=" + std::string(4000, 'b'),
                                   std::string("\xFF\xFEP\0o\0s\0\x31\0=\0\x35\0", 14)}) {
        test::writeFile(path, bad);
        EXPECT_EQ(WriteConfigurationFromFile(path.c_str()), -1);
    }
    EXPECT_EQ(sim::eepromText(), before);

    std::string good = "Laser Power (mW)=6.5\n";
    good.resize(4096, '\0');
    test::writeFile(path, good);
    ASSERT_TRUE(succeeds(WriteConfigurationFromFile(path.c_str())));
    EXPECT_EQ(sim::eepromValue("Laser Power (mW)"), "6.5");
    EXPECT_EQ(sim::eepromValue("High Limit (nm)"), "1607.0");
}

TEST_F(EepromText, AFailedBackupSparesTheEarlierOne)
{
    const std::string saved = sim::eepromText();
    ASSERT_TRUE(succeeds(WriteConfigurationToFile(path.c_str())));
    sim::setEepromValue("Pos1", "5");

    sim::failTransfer(0, sim::Fault::error);
    EXPECT_TRUE(failsWith(WriteConfigurationToFile(path.c_str()), -1, HasSubstr("Failed to read EEPROM")));
    {
        const test::FileSizeLimit full(10);
        EXPECT_TRUE(
            failsWith(WriteConfigurationToFile(path.c_str()), -2, HasSubstr("Failed writing to file")));
    }
    EXPECT_TRUE(
        failsWith(WriteConfigurationToFile((path + "/x").c_str()), -2, HasSubstr("Failed opening file")));
    EXPECT_EQ(test::readFile(path), saved);
}

} // namespace
