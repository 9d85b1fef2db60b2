#include "instrument/control/acquisition/Retrieval.hpp"
#include "instrument/control/acquisition/RawDataStorage.hpp"
#include "instrument/control/acquisition/Sweep.hpp"
#include "instrument/control/hardware/AcquisitionRegisters.hpp"
#include "tests/instrument/Bench.hpp"

#include <wyx/acquisition.h>

namespace {

using namespace test;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using wyx::getChannelData;

/// A sweep of 6000 samples lies in the instrument's memory.
class Retrieval : public testing::Test {
protected:
    static constexpr uint32_t swept = 6000;

    Retrieval()
    {
        prepareInstrument({.fibre = sim::referenceReflector()});
        wyx::acquireData(400 * 299792458.0F / 1550, swept, wyx::noChannels);
        require(ReadDDR2(0, memory_.size(), memory_.data()));
        sim::clearJournal();
    }

    /// Whether the values are the samples of this channel from `first` on, with the sign put right.
    template <class Real>
    testing::AssertionResult hold(std::span<Real> values, uint8_t channel, uint32_t first,
                                  uint32_t count) const
    {
        if (values.size() != count)
            return testing::AssertionFailure() << values.size() << " values";
        for (uint32_t i = 0; i < count; ++i) {
            if (values[i] != -memory_[6 * (first + i) + channel])
                return testing::AssertionFailure() << "value " << i << " is " << values[i];
        }
        return testing::AssertionSuccess();
    }

private:
    std::vector<int16_t> memory_ = std::vector<int16_t>(6 * swept);
};

TEST_F(Retrieval, SomeChannelsComeInWholeBurstsAndArePacked)
{
    wyx::RetrieveData(400, 1000, 0x23);
    EXPECT_THAT(takeCommands(), ElementsAre("4028=10", "4350=23", "4330=90 4331=01 4332=00 4333=00",
                                            "4335=F0 4336=03 4337=00 4338=00", "next 1008 65000", "4310=01"));
    for (const uint8_t channel : {0, 1, 5})
        EXPECT_TRUE(hold(getChannelData(channel), channel, 300, 1000));
    EXPECT_EQ(getChannelData(5).data(), &wyx::getRawDataBuffer()[2000]);
    EXPECT_THAT(getChannelData(2), IsEmpty());

    std::vector<double> trimmed(2 * 980);
    wyx::RetrieveData_Double(0, 1000, 0x0A, 10, trimmed);
    EXPECT_TRUE(hold(std::span(trimmed).first(980), 1, 10, 980));
    EXPECT_TRUE(hold(std::span(trimmed).last(980), 3, 10, 980));
    EXPECT_TRUE(hold(getChannelData(5), 5, 300, 1000));
}

TEST_F(Retrieval, AllChannelsComeInterleaved)
{
    wyx::RetrieveData(0, 4096, wyx::allChannels);
    EXPECT_THAT(takeCommands(),
                ElementsAre("4028=12", "4350=00", "4330=00 4331=00 4332=00 4333=00",
                            "4335=00 4336=60 4337=00 4338=00", "next 24576 65000", "4310=01"));
    for (uint8_t channel = 0; channel < 6; ++channel)
        EXPECT_TRUE(hold(getChannelData(channel), channel, 0, 4096));
    EXPECT_THAT(getChannelData(6), IsEmpty());
}

TEST_F(Retrieval, BothRoutesCutAlikeAndStayInsideTheWindow)
{
    for (const wyx::ChannelMask channels : {0xFF, 0x3F}) {
        wyx::retrieveScanSegments(swept, channels,
                                  {.points = 4096, .scanOffset = 7, .referenceOffset = 1904});
        for (uint8_t channel = 0; channel < 6; ++channel)
            EXPECT_TRUE(hold(getChannelData(channel), channel, channel == 3 ? 1904 : 7, 4096));

        for (const wyx::ScanCut cut : {wyx::ScanCut{4096, -1, 0}, {4096, 1905, 0}, {4096, 0, 1905}})
            EXPECT_TRUE(failsWith(kv::guarded([&] { wyx::retrieveScanSegments(swept, channels, cut); }), -2,
                                  HasSubstr("does not lie within the sweep")));
    }
}

TEST_F(Retrieval, NoChannelIsLeftThatMightBeStale)
{
    const auto retrieve = [](uint32_t count, wyx::ChannelMask channels) {
        return kv::guarded([&] { wyx::RetrieveData(0, count, channels); });
    };
    const auto afterGoodRetrieval = [&](auto action) {
        require(retrieve(100, 0x02));
        action();
        EXPECT_THAT(getChannelData(1), IsEmpty());
    };
    const auto noRoom = HasSubstr("Not enough memory allocated to retrieve scan data.");
    const auto capacity = static_cast<uint32_t>(wyx::getTransferBuffer().size());

    afterGoodRetrieval([&] { EXPECT_TRUE(succeeds(retrieve(100, wyx::noChannels))); });
    afterGoodRetrieval([&] { EXPECT_TRUE(failsWith(retrieve(capacity / 6 + 1, 0xFF), -1, noRoom)); });
    afterGoodRetrieval([&] { EXPECT_TRUE(failsWith(retrieve(UINT32_MAX, 0x02), -1, noRoom)); });
    afterGoodRetrieval(
        [&] { EXPECT_TRUE(failsWith(retrieve(swept + 1, 0x02), -2, HasSubstr("only 6000"))); });
    afterGoodRetrieval([&] {
        sim::failCommand(0x0D, 18, 0, 2);
        EXPECT_TRUE(failsWith(retrieve(100, 0x02), -1, "Reading channel data failed"));
        EXPECT_TRUE(failsWith(retrieve(100, 0xFF), -1, "Reading DDR2 failed"));
    });
    afterGoodRetrieval([] { require(CreateRawDataStorageGeneric()); });
    afterGoodRetrieval(wyx::releaseRawDataStorage);
    EXPECT_TRUE(failsWith(retrieve(100, 0x02), -1, noRoom));
}

TEST_F(Retrieval, AHostsReadOutsSetTheirRegisters)
{
    std::vector<int16_t> values(6 * 18);
    require(ReadChannelData(0, 18, 0, values.data()));
    EXPECT_EQ(takeCommands()[1], "4350=FF");

    require(Read_ZYR_DSP(0, 0x01020304, 4, 8, 2, 0x20, 0, values.data()));
    EXPECT_THAT(takeCommands(),
                ElementsAre("4028=01", "4330=08 4331=00 4332=00 4333=00", "4230=02",
                            "4335=1F 4336=01 4337=00 4338=00", "4220=04 4221=03 4222=02 4223=01", "4350=20",
                            "next 287 65000", "4310=01"));
    require(Read_ZYR_DSP(1, 5, 4, 0, 0, 0x02, 0, values.data()));
    EXPECT_THAT(takeCommands(),
                ElementsAre("4220=05 4221=00 4222=00 4223=00", "4350=02", "next 287 65000", "4310=01"));

    EXPECT_EQ(ReadChannelData(0, 0x20000000, 0x0F, values.data()), -3);
    EXPECT_EQ(Read_ZYR_DSP(0, 0, 0x04000000, 0, 0, 0x02, 1, values.data()), -3);
    EXPECT_THAT(takeCommands(), IsEmpty());
}

TEST_F(Retrieval, EachReadOutHasItsDeadline)
{
    int16_t values[18];
    const auto waitMs = [](std::size_t commandsBefore, auto readOut) {
        require(SetLED(0, 1)); // The link recovers from the last failure, in transfers of its own.
        sim::failTransfer(2 * commandsBefore, sim::Fault::timeOut);
        return durationMs([&] { EXPECT_TRUE(failsWith(readOut(), -1, HasSubstr("Communication failure"))); });
    };
    EXPECT_NEAR(waitMs(0, [&] { return ReadDDR2_DSP(18, values); }), 40'000, 100);
    EXPECT_NEAR(waitMs(6, [&] { return ReadChannelData(0, 18, 0x01, values); }), 65'000, 100);
    EXPECT_NEAR(waitMs(6, [&] { return ReadDDR2(0, 18, values); }), 65'000, 100);
    EXPECT_NEAR(waitMs(8, [&] { return Read_ZYR_DSP(0, 0, 4, 0, 0, 0x02, 0, values); }), 5'000, 100);
}

TEST(GenericAcquisition, GivesAllChannelsAsTheDetectorsSeeThem)
{
    prepareInstrument({.converter = {.noiseCounts = 0, .offsetCounts = {100, -100, 0, 40'000, -40'000, 7}}});
    require(setLaserState(0));
    wyx::setDcOffsetRegisters();
    wyx::setAcquisitionLengths(64, 0);

    std::vector<float> samples(6 * 64);
    uint32_t channels = 0;
    ASSERT_TRUE(succeeds(GenericAcqData(64, samples.data(), &channels)));
    EXPECT_EQ(channels, 6U);
    const float levels[] = {100, -100, 0, 32768, -32767, 7};
    for (std::size_t channel = 0; channel < 6; ++channel)
        EXPECT_THAT(std::span(samples).subspan(64 * channel, 64), Each(levels[channel]));
}

} // namespace
