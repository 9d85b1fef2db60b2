// A program that measures all day.
#include "tests/support/Files.hpp"
#include "tests/support/Process.hpp"
#include "tests/system/SmallInstrument.hpp"

namespace {

using namespace test;

constexpr int roundsPerInitialisation = 20;

void measureSaveAndLoad(int round)
{
    // Slots 0 to 3 take the scans in turn, and slot 4 the file read back. Round 9 measures into
    // slot 1 at -30 - 2 = -32 dB; the level changes from round to round by more than the
    // tolerance, so a result left over from the round before doesn't pass.
    const auto slot = static_cast<uint8_t>(round % 4);
    const float levelDb = -30.0F - static_cast<float>(round % 7);
    const std::string path = pathOf("round.bin");
    sim::connect({.reflections = {{.positionM = 2, .returnLossDb = levelDb}}});

    acquire(slot, smallRange);
    EXPECT_NEAR(findPeak(slot, 2).x, 2, 0.001);
    require(ZYRSDK_SaveBinaryFile(slot, path.c_str()));
    require(ZYRSDK_LoadBinaryFile(4, path.c_str()));
    EXPECT_NEAR(returnLossDb(4, 2), levelDb, 0.5);
}

void initialiseAndMeasure()
{
    uint8_t configured = 0;
    uint8_t calibrated = 0;
    uint8_t slots = 0;
    require(ZYRSDK_Shutdown());
    require(ZYRSDK_Init(0, &configured, &calibrated, &slots));
    for (int round = 0; round < roundsPerInitialisation; ++round)
        measureSaveAndLoad(round);
    // The simulator's journal would otherwise grow with the scans and pass for a leak.
    sim::clearJournal();
}

TEST(Endurance, TwoHundredRoundsTakeNoMoreMemoryOrFilesThanTheFirst)
{
    startCalibrated(smallInstrument(), smallRange);
    sim::setup().optics.internalFibreM = 0;
    // One whole initialisation runs before the counts are taken, so that what is allocated once
    // and kept isn't held against the ten that follow.
    initialiseAndMeasure();
    const std::size_t files = openFileCount();
    const std::size_t heap = heapBytes();
    const std::size_t mapped = mappedBytes();

    for (int rounds = 0; rounds < 200; rounds += roundsPerInitialisation)
        initialiseAndMeasure();

    EXPECT_EQ(openFileCount(), files);
    // The allocator counts some freed blocks as in use. The least that a round could lose, 32 bytes, is more.
    EXPECT_LE(heapBytes(), heap + 4096);
    EXPECT_LE(mappedBytes(), mapped + (1 << 20));
}

} // namespace
