/*
 * Drives the diagnostic calls against a simulated instrument, from set-up through acquisition to
 * raw samples and spectra. Most tests connect, configure, load the configuration and switch the
 * laser on through prepareDiagnostics(), then acquire with Acquired, either by a laser sweep or on
 * a trigger alone. An acquisition fills one storage shared by six channels, which
 * retrieveRawData() reads and processTimeDomain() transforms in place. After a transform, a test
 * that needs samples has to acquire or write them again.
 */
#include "instrument/control/acquisition/RawDataStorage.hpp"
#include "tests/instrument/Bench.hpp"

#include <KvCore/ScopeExit.hpp>
#include <wyx/acquisition.h>
#include <wyx/diagnostics.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace test;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// The same digits are metres per second, which is how setupWithTone() uses them.
constexpr double lightSpeed = 299792458; // nm x GHz
// One step is 1 / 400 ns = 0.0025 GHz, so 4096 steps span 10.24 GHz, or 0.082 nm near 1550 nm.
constexpr uint32_t points = 4096;        // 0.082 nm at 400 ns
// Samples recorded on either side of the range asked for: 24956 * 0.0025 GHz = 62.4 GHz.
constexpr uint32_t extension = 24956;    // 0.5 nm

void prepareDiagnostics(const sim::Setup& setup = {})
{
    connectInstrument(setup);
    require(configureSysDiag());
    require(LoadCfg_SysDiag());
    require(setLaserState(1));
    // Cleared last, so that a test finds only the commands and laser texts it causes itself.
    sim::clearJournal();
}

// The outputs start at 1, so that a 0 found by a test was written by the call.
struct Acquired {
    uint32_t count = 1;
    uint8_t overRange = 1;
    std::array<uint8_t, 6> channelsOverRange{1, 1, 1, 1, 1, 1};

    // The default 0.08 nm is about 3990 steps, but the sweep delivers 4096 points and reports that
    // in count.
    int bySweep(float startNm = 1550, float endNm = 1550.08F)
    {
        return acquireSysDiagData(startNm, endNm, &count, &overRange, channelsOverRange.data(), 0);
    }

    int withoutLaser(uint32_t samples)
    {
        // count is passed by address, so it has to be set anew before each call.
        count = samples;
        return acquireData_NoLaserCtrl(&count, &overRange, channelsOverRange.data());
    }
};

/// An acquisition of all channels on a trigger that runs free, for a test that then writes its own values
/// over them.
void acquireAnything()
{
    // Without a free-running trigger the acquisition would time out with -2.
    require(SetTriggerMode(0, 1, 1));
    require(Acquired{}.withoutLaser(16));
}

std::vector<float> channelOf(uint8_t number, uint32_t count)
{
    std::vector<float> samples(count);
    require(retrieveRawData(number, samples.data(), &count, 0));
    return samples;
}

// The instrument records count samples plus an extension at both ends, and only the middle is
// handed out, with its sign reversed. For 1001 samples it records 1001 + 2 * 24956 = 50913. The
// sign changes on the way into the storage, since values written there directly come back as they
// are.
void expectTheRecordedChannels(uint32_t count)
{
    for (uint8_t number = 0; number < 6; ++number) {
        const auto recorded = sim::recordedSamples(number);
        ASSERT_EQ(recorded.size(), count + 2 * extension);
        std::vector<float> expected(recorded.begin() + extension, recorded.end() - extension);
        std::ranges::transform(expected, expected.begin(), std::negate{});
        EXPECT_EQ(channelOf(number, count), expected) << "channel " << int{number};
    }
}

/// A -30 dB reflection that comes back 60 degrees from P, with the delay of bin 512: 50 ns of 400.
sim::Setup setupWithTone()
{
    // The fibre accounts for 28 of the 50 ns: 28e-9 * 299792458 / 3 = 2.8 m, there and back at an
    // index of 1.5. Bin 512 follows from 50 / 400 * 4096.
    const double positionM = (50 - 22) * 1e-9 * lightSpeed / (2 * 1.5);
    return {.optics = {.p = {1.0}, .s = {0.5}},
            .fibre = {.reflections = {{positionM, -30, {.angleRad = std::numbers::pi / 3}}}}};
}

// Acquires afresh on each call, because processTimeDomain() overwrites the samples of both its
// channels.
void expectTheTone(uint8_t window)
{
    Acquired acquired;
    require(acquired.bySweep());
    std::vector<float> spectrum(points / 2);
    float ratio = 0;
    // Bins 508 to 516, which puts the tone in the middle of the band.
    require(processTimeDomain(1, 5, points, window, 508, 9, spectrum.data(), &ratio));

    // 160000 * 0.0316 * 0.5 = 2530 counts, which gives a peak of 2530 * 2048 = 5.18 million
    // without the window and half of that with it.
    const double pCounts = 160000 * std::pow(10, -30 / 20.0) * 0.5; // cos 60°
    const double peak = pCounts * points / 2 * (window != 0 ? 0.5 : 1);
    EXPECT_EQ(std::ranges::max_element(spectrum) - spectrum.begin(), 512);
    EXPECT_NEAR(spectrum[512], peak, 1e-3 * peak);
    EXPECT_NEAR(ratio, 4.0 / 3, 1e-3); // cos² 60° over (0.5 sin 60°)²
    // The storage of channel 5 now holds its spectrum. Its amplitude is 0.5 * sin 60° = 0.433
    // against 0.5 in channel 1, hence the factor 0.866.
    EXPECT_NEAR(channelOf(5, points)[512], peak * std::sqrt(0.75), 1e-3 * peak);
}

// configureSysDiag() assumes one laser type and trigger delay whatever is attached;
// LoadCfg_SysDiag() then replaces them with the values of the connected instrument.
TEST(Diagnostics, SetsUpATypicalInstrumentAndThenTheRealOne)
{
    EXPECT_TRUE(failsWith(configureSysDiag(), -1, "Failed to setup decimation"));
    EXPECT_TRUE(failsWith(LoadCfg_SysDiag(), -1, "Loading configuration failed"));

    connectInstrument({.laser = {.type = sim::LaserType::vexa}});
    ASSERT_TRUE(succeeds(configureSysDiag()));
    EXPECT_THAT(takeCommands(), ElementsAre("4028=12", "4163=98 4164=3A", "4161=A0 4162=0F"));
    EXPECT_EQ(CfgGetTriggerDelay(), 1630);
    EXPECT_EQ(getLaserType(), WYX_LASER_NEW_FOCUS_8700);

    sim::eeprom()[0x7000] = 4;
    ASSERT_TRUE(succeeds(LoadCfg_SysDiag()));
    EXPECT_EQ(takeCommands().back(), "4028=10");
    EXPECT_EQ(CfgGetTriggerDelay(), 100);
    EXPECT_EQ(getLaserType(), WYX_LASER_VEXA_2200);

    // A sweep has its own idea of decimation.
    require(setLaserState(1));
    // Only the write just before 4110=01 counts. Factor 4 gives 12 here, while the 4 in the EEPROM
    // gave 10 above.
    for (const auto& [factor, write] : {std::pair{2, "4028=10"}, {4, "4028=12"}}) {
        CfgSetDeciFactor(factor);
        Acquired{}.bySweep();
        const Texts commands = takeCommands();
        EXPECT_EQ(*(std::ranges::find(commands, "4110=01") - 1), write);
    }
}

TEST(Diagnostics, ASweepGivesSixChannelsOfItsRangeAndSaysWhichClipped)
{
    prepareDiagnostics(setupWithTone());
    Acquired acquired;
    ASSERT_TRUE(succeeds(acquired.bySweep()));
    ASSERT_EQ(acquired.count, points);
    expectTheRecordedChannels(points);
    const sim::SweepRecord sweep = sim::journal().sweeps.at(0);
    // The sweep starts 62.4 GHz above the frequency of 1550 nm, at about 1549.5 nm, to make room
    // for the leading extension.
    EXPECT_NEAR(lightSpeed / (lightSpeed / sweep.startNm - extension * sweep.stepGhz), 1550, 0.01);
    EXPECT_EQ(acquired.overRange, 0);
    EXPECT_THAT(acquired.channelsOverRange, testing::Each(0));

    // A strong reflection at angle 0 lies wholly in P, so channel 1 alone clips. Its entry is its
    // own bit, 1 << 1 = 2.
    sim::connect({.reflections = {{1, -10, {.angleRad = 0}}}});
    ASSERT_TRUE(succeeds(acquired.bySweep()));
    EXPECT_EQ(acquired.overRange, 0x80);
    EXPECT_THAT(acquired.channelsOverRange, ElementsAre(0, 2, 0, 0, 0, 0));
}

TEST(Diagnostics, FindsAToneAtItsBinWithItsPowerRatio)
{
    prepareDiagnostics(setupWithTone());
    expectTheTone(0);
    expectTheTone(1);
}

// Six channels of 4096 + 2 * 24956 samples come to about 1.3 MB as floats, far more than the 64
// KiB that may be locked here.
TEST(Diagnostics, WorksForAUserWhoMayLockLittleMemory)
{
    connectInstrument(setupWithTone());
    const rlimit limit{64 << 10, 64 << 10};
    ASSERT_EQ(setrlimit(RLIMIT_MEMLOCK, &limit), 0);
    const uid_t user = geteuid();
    constexpr uid_t nobody = 65534;
    // Root isn't bound by the limit, so the test gives up that identity for its duration. Any
    // other user keeps their own.
    ASSERT_TRUE(user != 0 || seteuid(nobody) == 0);
    const kv::ScopeExit restore([=] { EXPECT_EQ(seteuid(user), 0); });

    ASSERT_TRUE(succeeds(configureSysDiag()));
    require(LoadCfg_SysDiag());
    require(setLaserState(1));
    expectTheTone(1);
}

// The first call finds no trigger and times out. Once the trigger runs free, the same request
// gives exactly 1001 samples, not rounded up as a sweep's would be.
TEST(Diagnostics, AcquiresWithoutAWordToTheLaser)
{
    prepareDiagnostics();
    Acquired acquired;
    EXPECT_TRUE(failsWith(acquired.withoutLaser(1001), -2, "Timed out waiting to acquire data."));

    require(SetTriggerMode(0, 1, 1));
    ASSERT_TRUE(succeeds(acquired.withoutLaser(1001)));
    expectTheRecordedChannels(1001);
    EXPECT_EQ(acquired.overRange, 0);
    EXPECT_THAT(sim::journal().laserTexts, IsEmpty());
}

TEST(Diagnostics, NamesTheStepOfTheLaserThatFailed)
{
    prepareDiagnostics();
    require(Acquired{}.bySweep());
    const auto& texts = sim::journal().laserTexts;
    // The number of texts sent before SCAN. Skipping that many laser commands makes the scan
    // itself fail, whereas skipping one hits the set-up.
    const auto setUpTexts = std::ranges::find(texts, "SCAN") - texts.begin();

    sim::failCommand(0x0B, 4, setUpTexts);
    EXPECT_TRUE(failsWith(Acquired{}.bySweep(1551, 1551.08F), -1, "Sweep laser failed"));
    sim::failCommand(0x0B, 4, 1);
    EXPECT_TRUE(failsWith(Acquired{}.bySweep(1552, 1552.08F), -1, "Setup laser failed"));

    // The samples of the first sweep are still there, and mustn't pass for those of the last.
    std::vector<float> samples(points);
    uint32_t count = points;
    EXPECT_TRUE(failsWith(retrieveRawData(0, samples.data(), &count, 0), -2, HasSubstr("no acquisition")));
}

TEST(Diagnostics, RefusesWhatLeavesTheStorage)
{
    std::array<float, 4> untouched{7, 7, 7, 7};
    const auto retrieve = [&](uint8_t number, uint32_t count, uint8_t halve) {
        return retrieveRawData(number, untouched.data(), &count, halve);
    };
    // Nothing has been set up yet, so there is no storage to read even one sample from.
    EXPECT_EQ(retrieve(0, 1, 0), -3);
    EXPECT_EQ(Acquired{}.bySweep(), -1);

    prepareDiagnostics();
    const auto room = static_cast<uint32_t>(wyx::getRawDataBuffer().size() / 6);
    // The first count is one sample too many once the extensions are added. With the second, the
    // sum would wrap in 32 bits to 49911 and seem to fit.
    for (const uint32_t count : {room - 2 * extension + 1, UINT32_MAX})
        EXPECT_EQ(Acquired{}.withoutLaser(count), -3) << count;
    // Too wide, empty, negative and not a number. Each is refused before a command is sent, and
    // count becomes 0.
    for (const float endNm : {2500.0F, 1550.0F, -1.0F, NAN}) {
        Acquired acquired;
        EXPECT_EQ(acquired.bySweep(1550, endNm), -3) << endNm;
        EXPECT_EQ(acquired.count, 0U);
    }
    EXPECT_THAT(takeCommands(), IsEmpty());
    float ratio = 0;
    EXPECT_EQ(retrieve(0, 4, 0), -2) << "before an acquisition";
    EXPECT_EQ(processTimeDomain(0, 1, 4, 1, 0, 1, untouched.data(), &ratio), -2);
    EXPECT_TRUE(std::isnan(ratio));

    acquireAnything();
    std::ranges::copy(std::array{0, 5}, wyx::getRawDataBuffer().begin());
    // Channel n starts at n * count. Channel 6 doesn't exist, channel 5 would end beyond the
    // storage, and for channel 1 the end 2 * 2^31 would wrap to 0 in 32 bits.
    for (const auto& [number, count] : {std::pair<uint8_t, uint32_t>{6, 4}, {5, room + 1}, {1, 1U << 31}}) {
        EXPECT_EQ(retrieve(number, count, 0), -3);
        ratio = 0;
        EXPECT_EQ(processTimeDomain(0, number, count, 1, 0, 1, untouched.data(), &ratio), -3);
        EXPECT_TRUE(std::isnan(ratio));
    }
    EXPECT_EQ(retrieve(0, 3, 1), -3);
    EXPECT_THAT(untouched, testing::Each(7));
    // The refused calls haven't transformed or changed the storage either.
    EXPECT_THAT(channelOf(0, 2), ElementsAre(0, 5));
}

TEST(Diagnostics, HalvesAChannelAndJudgesTheBandOfARatio)
{
    prepareDiagnostics();
    acquireAnything();
    const std::span<float> raw = wyx::getRawDataBuffer();
    // With a count of 9, channel 1 starts at sample 9. Halving gives 9 / 2 = 4 samples, and count
    // is updated to match.
    std::ranges::copy(std::array{2, 2, 2, 2, 8, 8, 8, 8, 8}, raw.begin() + 9);
    std::array<float, 9> samples{};
    uint32_t count = 9;
    ASSERT_TRUE(succeeds(retrieveRawData(1, samples.data(), &count, 1)));
    EXPECT_EQ(count, 4U);
    EXPECT_EQ(samples[0], 2);
    EXPECT_EQ(samples[3], 8);

    // An impulse has a flat spectrum: 3 in channel 0 and 2 in channel 1.
    const auto ratioOf = [&](uint32_t channelB, uint32_t firstBin, uint32_t bins) {
        // Both channels are written again for each call, since the one before left spectra in
        // their place. With 8 samples each, channel 1 starts at raw[8].
        std::ranges::fill(raw.first(16), 0);
        raw[1] = 3;
        raw[8] = 2;
        std::array<float, 4> spectrum{};
        float ratio = -1;
        require(processTimeDomain(0, channelB, 8, 0, firstBin, bins, spectrum.data(), &ratio));
        EXPECT_THAT(spectrum, testing::Each(testing::FloatEq(3)));
        return ratio;
    };
    // The ratio is one of powers: (3 / 2)² = 2.25.
    EXPECT_FLOAT_EQ(ratioOf(1, 1, 3), 2.25F);
    EXPECT_EQ(ratioOf(0, 1, 3), 1);
    // Eight samples give bins 0 to 3. A band that reaches past them gives 0, also when first bin
    // plus count would wrap, and an empty band gives NaN. The call succeeds and delivers the
    // spectrum regardless.
    EXPECT_EQ(ratioOf(1, 1, 4), 0);
    EXPECT_EQ(ratioOf(1, 2, UINT32_MAX), 0);
    EXPECT_TRUE(std::isnan(ratioOf(1, 4, 0)));
}

TEST(Diagnostics, RegistersOfAWideValueShareACommand)
{
    const std::array<uint8_t, 4> written{0x0A, 0x0B, 0x0C, 0x0D};
    EXPECT_TRUE(
        failsWith(WriteRegister(0x4140, 1, written.data()), -1, "Cypress firmware is not initialized"));

    connectInstrument();
    // Indexed by the count: 2 and 4 bytes travel in one command, 3 bytes in one command each, and
    // 0 bytes send nothing.
    const std::vector<Texts> commandsByCount{{},
                                             {"4140=0A", "4140?"},
                                             {"4140=0A 4141=0B", "4140? 4141?"},
                                             {"4140=0A", "4141=0B", "4142=0C", "4140?", "4141?", "4142?"},
                                             {"4140=0A 4141=0B 4142=0C 4143=0D", "4140? 4141? 4142? 4143?"}};
    for (uint16_t count = 0; count <= 4; ++count) {
        std::vector<uint8_t> read(count);
        require(WriteRegister(0x4140, count, written.data()));
        require(ReadRegister(0x4140, count, read.data()));
        EXPECT_EQ(takeCommands(), commandsByCount[count]);
        EXPECT_THAT(read, testing::ElementsAreArray(written.data(), count));
    }
}

TEST(Diagnostics, AHostMayLengthenTheAcquisitionThroughItsRegister)
{
    prepareDiagnostics();
    require(SetTriggerMode(0, 1, 1));
    require(Acquired{}.withoutLaser(16));

    constexpr uint32_t longer = 0x10000;
    std::vector<float> samples(6 * std::size_t{longer});
    uint32_t channels = 0;
    EXPECT_EQ(GenericAcqData(longer, samples.data(), &channels), -2);
    // Lowest byte first, 0 0 1 0 is 0x10000, the length asked for. The acquisition of 16 samples
    // had left the register too short for it.
    require(WriteRegister(0x413C, 4, std::array<uint8_t, 4>{0, 0, 1, 0}.data()));
    EXPECT_TRUE(succeeds(GenericAcqData(longer, samples.data(), &channels)));
}

} // namespace
