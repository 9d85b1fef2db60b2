// A host that does the whole day's work again and again in one process: start-up, a look at the calibration,
// a standard and a long-range scan, a sensing curve, a light-path verdict, and a file saved and loaded. Each
// round begins on a freshly powered instrument with the same EEPROM and the same fibre, so its light is the
// same to the last bit, and so must be every number that the libraries give back.
//
// WYX_SOAK_ROUNDS sets the count of rounds; the default keeps the test cheap enough for every run.
#include "tests/instrument/measurement/lightpath/Features.hpp"
#include "tests/support/Process.hpp"
#include "tests/system/LightPathStation.hpp"
#include "tests/system/SmallInstrument.hpp"

#include <wyx/curves.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace test;
using namespace testing;

constexpr int defaultRounds = 3;
/// From this count on, the caches of the first rounds are full by the middle of the run.
constexpr int longRunRounds = 100;

int roundCount()
{
    const char* text = std::getenv("WYX_SOAK_ROUNDS");
    const int rounds = text != nullptr ? std::atoi(text) : defaultRounds;
    return std::max(rounds, 2);
}

constexpr std::uint8_t scanSlot = 0; // where the light-path analysis looks
constexpr std::uint8_t longRangeSlot = 1;
constexpr std::uint8_t loadedSlot = 2;
constexpr std::uint8_t sensingReferenceSlot = 4;

constexpr float connectorM = 2;
constexpr float connectorDb = -45;
constexpr float spliceM = 4;
constexpr float spliceDb = 1.5F;
const sim::Stretch strained{.fromM = 2.6, .toM = 3.4, .microstrain = 50};

/// A connector, a splice and a strained stretch between them, in glass that scatters as fibre does.
sim::Fibre link(bool withStrain)
{
    sim::Fibre fibre{
        .lengthM = 6,
        .reflections = {{.positionM = connectorM, .returnLossDb = connectorDb}},
        .losses = {{.positionM = connectorM, .lossDb = 0.3}, {.positionM = spliceM, .lossDb = spliceDb}}};
    if (withStrain)
        fibre.stretches = {strained};
    return fibre;
}

/// The small instrument with room for a long-range scan: 4M samples, which its laser's whole band holds at
/// this trigger delay.
sim::Setup soakInstrument()
{
    sim::Setup setup = smallInstrument();
    setup.optics.triggerDelayNs = 1000;
    setup.eeprom = {{"DAQ Extend (nm)", "0.25"}};
    return setup;
}

/// The long-range sweep is as short as its fixed count of samples allows, and its reflector lies near.
constexpr float longRangeCentreNm = 1548.65F;

struct CalibrationDetails {
    std::string fileName;
    std::string date;
    float spanNm = 0;
    float startNm = 0;
    float endNm = 0;
    std::vector<float> spansNm;
};

/// All that a round reads back. Two rounds agree when every one of these has the same bits.
struct Figures {
    CalibrationDetails calibration;
    Curve scan;
    float connectorDb = 0;
    Curve longRange;
    float longRangeConnectorDb = 0;
    Curve strain;
    std::vector<Feature> features;
    std::uint8_t passed = 0;
    Curve loaded;
};

CalibrationDetails checkCalibration()
{
    std::uint8_t loaded = 0;
    require(ZYRSDK_LoadCalibration(&loaded));
    EXPECT_EQ(loaded, 1);
    CalibrationDetails details;
    char name[ZYRSDK_TEXT_BYTES] = {};
    char date[ZYRSDK_TEXT_BYTES] = {};
    std::vector<float> spans(WYX_MAX_CAL_RANGES);
    std::uint32_t spanCount = 0;
    require(ZYRSDK_GetCalilbrationDetails(name, &details.spanNm, &details.startNm, &details.endNm,
                                          spans.data(), &spanCount, date));
    details.fileName = name;
    details.date = date;
    details.spansNm.assign(spans.begin(), spans.begin() + std::min<std::uint32_t>(spanCount, spans.size()));
    return details;
}

void startUp()
{
    std::uint8_t configured = 0;
    std::uint8_t calibrated = 0;
    std::uint8_t slots = 0;
    require(ZYRSDK_Shutdown());
    require(ZYRSDK_Init(0, &configured, &calibrated, &slots));
    EXPECT_EQ(std::tuple(configured, calibrated, slots), std::tuple(1, 1, 5));
}

void scanLongRange()
{
    std::uint8_t wavelengthCalFailed = 9;
    std::uint8_t overflow = 9;
    require(ZYRSDK_AcquireExtended(longRangeSlot, longRangeCentreNm, connectorM, &wavelengthCalFailed,
                                   &overflow));
    EXPECT_EQ(overflow, 0);
}

/// The slot's measurement saved and loaded again into another slot.
Curve saveAndLoad(const std::string& path)
{
    require(ZYRSDK_SaveBinaryFile(scanSlot, path.c_str()));
    require(ZYRSDK_LoadBinaryFile(loadedSlot, path.c_str()));
    return readCurve(loadedSlot, WYX_GRAPH_AMPLITUDE_DB, 0, 6);
}

/// A round on the instrument as it is after power-on, with this EEPROM.
Figures runRound(const sim::Setup& setup, const std::vector<std::uint8_t>& eeprom, const std::string& station)
{
    sim::setUp(setup);
    std::ranges::copy(eeprom, sim::eeprom().begin());
    startUp();

    Figures figures;
    figures.calibration = checkCalibration();

    require(ZYRSDK_SetFreqFilterFlag(1));
    require(ZYRSDK_SetSensingFlag(1));
    sim::connect(link(false));
    acquire(sensingReferenceSlot, smallRange);
    sim::connect(link(true));
    acquire(scanSlot, smallRange);
    figures.scan = readCurve(scanSlot, WYX_GRAPH_AMPLITUDE_DB, 0, 6);
    figures.connectorDb = returnLossDb(scanSlot, connectorM);

    scanLongRange();
    figures.longRange = readCurve(longRangeSlot, WYX_GRAPH_AMPLITUDE_DB, connectorM - 0.5F, 1);
    figures.longRangeConnectorDb = returnLossDb(longRangeSlot, connectorM, 0.02F);

    require(ZYRSDK_SetSensingParameters(10, 2, 1));
    figures.strain = readCurve(scanSlot, WYX_GRAPH_STRAIN, 1, 4);

    require(LPA_LoadConfigFile(station.c_str()));
    figures.passed = analyse(0, 6).passed;
    figures.features = featuresOf();

    figures.loaded = saveAndLoad(pathOf("round.bin"));
    return figures;
}

double meanBetween(const Curve& curve, double fromM, double toM)
{
    double sum = 0;
    int count = 0;
    for (std::size_t i = 0; i < curve.x.size(); ++i)
        if (curve.x[i] >= fromM && curve.x[i] <= toM) {
            sum += curve.y[i];
            ++count;
        }
    return count > 0 ? sum / count : std::numeric_limits<double>::quiet_NaN();
}

/// The first round's figures agree with the fibre, so that the rounds after it repeat right numbers.
void expectTrue(const Figures& figures)
{
    EXPECT_EQ(figures.calibration.startNm, smallRange.startNm);
    EXPECT_NEAR(figures.calibration.endNm, smallRange.endNm, 0.05);
    EXPECT_EQ(figures.calibration.fileName, "zyrCal_refl");

    EXPECT_NEAR(figures.scan.peak().x, connectorM, 0.002);
    EXPECT_NEAR(figures.connectorDb, connectorDb, 0.5);
    EXPECT_NEAR(figures.longRange.peak().x, connectorM, 0.004);
    EXPECT_NEAR(figures.longRangeConnectorDb, connectorDb, 1);

    // A gage of 10 cm leaves the sensors within 5 cm of either end of the stretch out.
    EXPECT_NEAR(meanBetween(figures.strain, strained.fromM + 0.05, strained.toM - 0.05), strained.microstrain,
                5);
    EXPECT_NEAR(meanBetween(figures.strain, strained.toM + 0.05, spliceM - 0.1), 0, 5);

    ASSERT_GE(figures.features.size(), 5U);
    EXPECT_EQ(outlineOf().substr(0, 5), "FPFDF");
    const auto near = [&](std::size_t index, double positionM) {
        const Feature& feature = figures.features.at(index);
        return feature.location <= positionM && feature.location + feature.width >= positionM;
    };
    EXPECT_TRUE(near(1, connectorM));
    EXPECT_TRUE(near(3, spliceM));
    EXPECT_NEAR(figures.features[1].returnLoss, connectorDb, 0.5);
    // Each side of the splice is the mean of some 700 samples of speckle, at 4.3 dB / sqrt(700) each; the
    // step between them, halved for one way, is known to 0.12 dB.
    EXPECT_NEAR(figures.features[3].insertionLoss, spliceDb, 0.3);

    EXPECT_EQ(figures.loaded.y, figures.scan.y) << "the loaded measurement is the one saved";
}

/// Bit for bit: a NaN in one round and the next is the same figure, and -0 is not 0.
template <class T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameBits(const Curve& a, const Curve& b)
{
    return sameBits(a.x, b.x) && sameBits(a.y, b.y);
}

bool sameBits(const Feature& a, const Feature& b)
{
    return a.type == b.type && a.pass == b.pass &&
           sameBits(std::vector{a.returnLoss, a.insertionLoss, a.location, a.width, a.returnLossWindow.min,
                                a.returnLossWindow.max, a.insertionLossWindow.min, a.insertionLossWindow.max,
                                a.locationWindow.min, a.locationWindow.max},
                    std::vector{b.returnLoss, b.insertionLoss, b.location, b.width, b.returnLossWindow.min,
                                b.returnLossWindow.max, b.insertionLossWindow.min, b.insertionLossWindow.max,
                                b.locationWindow.min, b.locationWindow.max});
}

/// The names of the figures in which a round differs from the first.
std::vector<std::string> differences(const Figures& first, const Figures& later)
{
    const CalibrationDetails& a = first.calibration;
    const CalibrationDetails& b = later.calibration;
    const std::pair<const char*, bool> checks[] = {
        {"calibration", a.fileName == b.fileName && a.date == b.date && sameBits(a.spanNm, b.spanNm) &&
                            sameBits(a.startNm, b.startNm) && sameBits(a.endNm, b.endNm) &&
                            sameBits(a.spansNm, b.spansNm)},
        {"standard scan", sameBits(first.scan, later.scan) && sameBits(first.connectorDb, later.connectorDb)},
        {"long-range scan", sameBits(first.longRange, later.longRange) &&
                                sameBits(first.longRangeConnectorDb, later.longRangeConnectorDb)},
        {"strain", sameBits(first.strain, later.strain)},
        {"light path",
         first.passed == later.passed && first.features.size() == later.features.size() &&
             std::ranges::equal(first.features, later.features,
                                [](const Feature& x, const Feature& y) { return sameBits(x, y); })},
        {"loaded file", sameBits(first.loaded, later.loaded)},
    };
    std::vector<std::string> names;
    for (const auto& [name, same] : checks)
        if (!same)
            names.emplace_back(name);
    return names;
}

struct Footprint {
    std::size_t heapBytes;
    std::size_t files;
    std::size_t mappedBytes;
    std::size_t besideHeapBytes;
};

Footprint footprint()
{
    return {heapBytes(), openFileCount(), mappedBytes(), mappedBesideHeapBytes()};
}

std::ostream& operator<<(std::ostream& out, const Footprint& f)
{
    return out << f.heapBytes << " bytes of heap, " << f.files << " open files, " << f.mappedBytes
               << " bytes mapped, " << f.besideHeapBytes << " of them beside the heap";
}

TEST(Soak, EveryRoundOfADaysWorkGivesTheFirstRoundsNumbersInTheFirstRoundsMemory)
{
    const sim::Setup setup = soakInstrument();
    startCalibrated(setup, smallRange);
    const std::vector<std::uint8_t> eeprom(sim::eeprom().begin(), sim::eeprom().end());
    // The internal fibre's scatter would take most of the time, and only calibration needs it.
    sim::Setup soakSetup = setup;
    soakSetup.optics.internalFibreM = 0;
    const std::string station = writeLightPathStation(pathOf("out"));

    const auto started = std::chrono::steady_clock::now();
    const Figures first = runRound(soakSetup, eeprom, station);
    expectTrue(first);
    const Footprint afterFirst = footprint();

    const int rounds = roundCount();
    const int middle = (rounds + 1) / 2;
    Footprint atMiddle = afterFirst;
    int differingRounds = 0;
    for (int round = 2; round <= rounds; ++round) {
        const std::vector<std::string> differ = differences(first, runRound(soakSetup, eeprom, station));
        EXPECT_THAT(differ, IsEmpty()) << "round " << round;
        differingRounds += differ.empty() ? 0 : 1;
        if (round == middle)
            atMiddle = footprint();
    }
    const Footprint atEnd = footprint();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;

    std::cout << rounds << " rounds in " << took.count() << " s, " << differingRounds
              << " of them with other numbers than the first\n"
              << "after round 1: " << afterFirst << "\nafter round " << middle << ": " << atMiddle
              << "\nafter round " << rounds << ": " << atEnd << '\n';
    EXPECT_EQ(atEnd.files, afterFirst.files);
    // The transforms keep plans for each size and alignment of buffer that they have met, up to bounds of
    // their own, and as the heap's layout shifts the first rounds meet new alignments: 40 rounds added 17
    // KiB. Beyond that, nothing may grow: the allocator counts some freed blocks as in use, and a round that
    // lost 9 bytes would lose more than that over the second half of a long run.
    constexpr std::size_t cachedPlansBytes = 64 << 10;
    constexpr std::size_t heapSlackBytes = 4096;
    constexpr std::size_t mappedSlackBytes = 1 << 20;
    EXPECT_LE(atEnd.heapBytes, afterFirst.heapBytes + cachedPlansBytes + heapSlackBytes);
    EXPECT_LE(atEnd.besideHeapBytes, afterFirst.besideHeapBytes + mappedSlackBytes);
    if (rounds >= longRunRounds) {
        EXPECT_LE(atEnd.heapBytes, atMiddle.heapBytes + heapSlackBytes);
    }
}

} // namespace
