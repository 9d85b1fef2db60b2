/*
 * Tests the analogue front end: gain steps, DACs, trigger mode, coupling bits and the register
 * sets for each range. Each test connects a simulated instrument, calls the control functions and
 * compares the exact register writes, where "4140=0B" is a write and "4131?" a read.
 * takeCommands() also empties the journal, so each comparison covers only the calls since the one
 * before. Two-byte values go out low byte first, and a DAC value takes effect with a following
 * write of 4111=01.
 */
#include "instrument/control/hardware/Connection.hpp"
#include "tests/instrument/Bench.hpp"

namespace {

using namespace test;
using testing::ElementsAre;

using Dacs = std::array<uint16_t, 5>;

TEST(Gain, StepsTakeTheirDacValuesFromTheTable)
{
    connectInstrument();
    wyx::initGainTable(Dacs{0, 1, 2, 3, 0x0A0B}, Dacs{5, 6, 7, 8, 0x0C0D});
    // An index past the table selects its last step, 4, whose ratio of 16 is 24 dB. The return
    // value is the step that was selected before: 0 here, and 4 in the next call.
    EXPECT_EQ(setGainVectIndex(7), 0);
    EXPECT_THAT(takeCommands(), ElementsAre("4140=0B 4141=0A", "4111=01", "4142=0D 4143=0C", "4111=01"));
    EXPECT_EQ(wyx::selectedGainRatio(), 16);
    EXPECT_EQ(setGainVectIndex(1), 4);
    EXPECT_EQ(getGainVectIndex(), 1);

    // The table needs all five steps; four are refused.
    const std::array<uint16_t, 4> tooFew{};
    EXPECT_TRUE(failsWith(kv::guarded([&] { wyx::initGainTable(tooFew, tooFew); }), -1, "Internal Error."));
}

// The later the failure, the more has to be undone: with two commands skipped, the first channel
// already has its new value loaded.
TEST(Gain, AStepThatIsNotTakenLeavesBothChannelsAtTheEarlierOne)
{
    connectInstrument();
    setGainVectIndex(1);
    // Each channel takes two commands: the value, and the loading of the DACs.
    for (const std::size_t skipped : {0, 1, 2, 3}) {
        SCOPED_TRACE(skipped);
        sim::failCommand(0x01, 4, skipped);
        EXPECT_EQ(setGainVectIndex(3), WYX_GAIN_NOT_SET);
        // The call returns its own failure value instead of -1, so the first argument merely
        // satisfies the check and only the error text is tested.
        EXPECT_TRUE(failsWith(-1, -1, "Setting the DAC failed"));
        EXPECT_EQ(getGainVectIndex(), 1);
        EXPECT_EQ(sim::peekRegister(0x4140, 2), 1500U);
        EXPECT_EQ(sim::peekRegister(0x4142, 2), 1500U);
    }
}

TEST(Gain, Labels)
{
    char text[WYX_GAIN_TEXT_BYTES];
    EXPECT_EQ(getGainStrings(text), 5U);
    // Each label takes 8 characters, the closing # included, so five of them make 40.
    EXPECT_STREQ(text, "   0 dB#~  6 dB#~ 12 dB#~ 18 dB#~ 24 dB#");
    EXPECT_EQ(getGainString(1, text), 1U);
    EXPECT_STREQ(text, " 6 dB");
    // Step 5 is past the end, which gives 0 and an empty text.
    EXPECT_EQ(getGainString(5, text), 0U);
    EXPECT_STREQ(text, "");
}

TEST(FrontEnd, SettingsReachTheirBits)
{
    connectInstrument();
    require(SetDAC(8, 0x1234));
    require(SetTriggerMode(3, 1, 0));
    require(SetTriggerMode(0, 0, 1));
    // DAC 8 lies at 0x4140 + 2 * 8 = 0x4150. Mode 3 with clock source 1 gives 98, and polarity
    // alone gives 20.
    EXPECT_THAT(takeCommands(), ElementsAre("4150=34 4151=12", "4111=01", "4130=98", "4130=20"));
    uint16_t value = 0;
    require(ReadDAC(8, &value));
    EXPECT_EQ(value, 0x1234);

    uint8_t state = 0;
    // Starts from 0, so that every bit found below was set by these calls.
    wyx::CypressFW().writeRegister(wyx::Register::coupling, 0);
    require(SetMUX(1));
    require(Set_ADC_ACDC(5, 1));
    require(Get_ADC_ACDC(3, &state));
    EXPECT_EQ(state, 1);
    // Channel 3 shares its bit with the MUX: clearing it makes GetMUX() give 0, while the 0x20 of
    // channel 5 stays.
    require(Set_ADC_ACDC(3, 0));
    require(GetMUX(&state));
    EXPECT_EQ(state, 0);
    EXPECT_EQ(sim::peekRegister(0x4131), 0x20U);
}

TEST(FrontEnd, BadArgumentsSendNothing)
{
    connectInstrument();
    uint8_t state = 0;
    EXPECT_TRUE(failsWith(SetDAC(9, 1), -1, "Internal Error."));
    // The arguments are checked in the order clock source, polarity, mode, and the first bad one
    // is named.
    EXPECT_TRUE(failsWith(SetTriggerMode(4, 0, 0), -2, "Trigger mode must not be greater than 3"));
    EXPECT_TRUE(failsWith(SetTriggerMode(4, 2, 2), -2, "Clock source must not be greater than 1"));
    EXPECT_TRUE(failsWith(SetTriggerMode(4, 1, 2), -2, "Polarity must not be greater than 1"));
    EXPECT_THAT((std::array{SetMUX(2), Set_ADC_ACDC(6, 0), Set_ADC_ACDC(0, 2), Get_ADC_ACDC(6, &state)}),
                testing::Each(-3));
    wyx::SetAdcChanGain(2, 1);
    wyx::SetAdcChanGain(6, 1);
    EXPECT_THAT(takeCommands(), testing::IsEmpty());
}

TEST(RegisterSets, AreSentInOrder)
{
    connectInstrument();
    // The fraction is dropped: 513.9 becomes 513 = 0x0201, sent as 01 02.
    require(LoadConfigurationFromString("TRIG_Chan_Gain=513.9\nSPIN_Chan_Gain=3\nLM_Chan_Gain=4"));
    // Bits 0x01 and 0x10 are set beforehand, because the sequence has to clear them as well as set
    // others: 11, 31, 33, 32, 22, 2A.
    wyx::CypressFW().writeRegister(wyx::Register::coupling, 0x11);
    sim::clearJournal();

    wyx::initMeasurementRegisters();
    EXPECT_EQ(takeCommands(),
              (Texts{"4146=01 4147=02", "4111=01", "4148=03 4149=00", "4111=01", "4144=04 4145=00", "4111=01",
                     "4131?", "4131=31", "4131?", "4131=33", "4131?", "4131=32", "4131?", "4131=22", "4131?",
                     "4131=2A", "4130=28", "4163=F0 4164=55", "4161=88 4162=13"}));

    // Long range sets 0x80 in 4130, zeroes the trigger gain and clears 0x08 of the coupling. The
    // standard range takes all three back, including the configured gain of 513.
    wyx::setLongRangeRegisters();
    EXPECT_THAT(takeCommands(), ElementsAre("4130=A8", "4146=00 4147=00", "4111=01", "4131?", "4131=22"));
    EXPECT_EQ(CfgGetScanMode(), 1);

    wyx::setStandardRangeRegisters();
    EXPECT_THAT(takeCommands(), ElementsAre("4130=28", "4146=01 4147=02", "4111=01", "4131?", "4131=2A"));
    EXPECT_EQ(CfgGetScanMode(), 0);
}

} // namespace
