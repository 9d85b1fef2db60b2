/*
 * Loads a measurement file into a small slot and takes it through the library: header, graphs in
 * both domains, levels, light path, and saving and loading again. prepareForMeasurements() sets up
 * slots and settings that stay for all runs, and loadAndUse() has to come after it. One byte of
 * choices becomes a View, which most steps share. The slots are shared as well, so each run
 * overwrites what the one before has left there.
 */
#include "fuzz/support/MeasurementUse.hpp"

#include "tests/instrument/measurement/SmallSlots.hpp"
#include "tests/instrument/measurement/lightpath/Features.hpp"

#include <wyx/curves.h>
#include <wyx/events.h>
#include <wyx/files.h>
#include <wyx/return_loss.h>
#include <wyx/sensing.h>
#include <wyx/settings.h>
#include <wyx/text_export.h>

#include <filesystem>
#include <numeric>

namespace fuzz {
namespace {

constexpr std::uint32_t slotCapacity = 512;
constexpr std::uint8_t slot = 0;
constexpr std::uint8_t copySlot = 1;

struct View {
    float startM;
    float widthM;
    float filterWidthNs;
    std::uint8_t decimate;
    std::uint8_t xUnit; ///< one that both domains have
    bool ownReference;  ///< the sensing reference is the measurement itself, or else a dark trace
    bool savedAsZyr2;
};

// Each choice has bits of its own, and bit 7 is unused. For example, 0x29 sets bits 0, 3 and 5: a
// window of 0.7 m from 0.1 m, no filter, x unit 1 and the measurement as its own reference. The
// unit is the sum of two bits, so it stays within 0 to 2.
View viewOf(std::uint8_t choices)
{
    const auto bit = [choices](int index) { return (choices >> index & 1) != 0; };
    return {.startM = bit(0) ? 0.1F : 0,
            .widthM = bit(0) ? 0.7F : 0,
            .filterWidthNs = bit(1) ? 0.3F : 0,
            .decimate = bit(2),
            .xUnit = static_cast<std::uint8_t>(bit(3) + bit(4)),
            .ownReference = bit(5),
            .savedAsZyr2 = bit(6)};
}

// Results share variables and one text buffer, as none of them is looked at.
void readHeader()
{
    std::uint8_t flag = 0;
    float value = 0;
    std::uint32_t count = 0;
    std::vector<char> text(WYX_MEAS_TEXT_BYTES);
    getZyrMeasParams_sgl(slot, &flag, &value, &value, &count, &value, &value, &flag, &value, &flag,
                         text.data(), text.data(), text.data(), text.data(), text.data());
    getZyrMeasSoftwareStrings(slot, text.data(), text.data(), WYX_MEAS_TEXT_BYTES);
    getMaxLength(slot);
    getTimeMinMax(slot, WYX_UNIT_M, &value, &value);
    std::int32_t index = 0;
    GetReferenceStartIndex(slot, wyx::sensingReferenceSlot(), 1, &index);
}

// Asks for the sizes first, since the range and the room they give are what the curves and both
// axes are then calculated with.
void calculateGraph(std::uint8_t domain, std::uint16_t graph, const View& view)
{
    std::uint32_t subCurves = 0;
    std::uint32_t room = 0;
    WyxSampleRange range{};
    expect(CalcGraphDataSizes_sgl(slot, domain, graph, view.decimate, view.startM, view.widthM, WYX_UNIT_M,
                                  &subCurves, &room, &range.first, &range.count) == 0,
           "every graph has a size");

    // Room is counted per sub-curve. Widening one factor first keeps the product from wrapping at
    // 32 bits.
    std::vector<float> curves(std::size_t{subCurves} * room);
    float xStep = 0;
    float mean = 0;
    std::uint32_t meanValid = 0;
    std::uint32_t points = 0;
    ZYR_CalcCurves_sgl(slot, graph, domain, &range, view.decimate, view.filterWidthNs, curves.data(), &xStep,
                       &subCurves, &points, &mean, &meanValid, 0);

    std::uint32_t axisPoints = 0;
    // The temporary vector lives until the call has returned, which is as long as its pointer is
    // needed.
    calcZyrXaxis_sgl(slot, graph, view.decimate, domain, view.xUnit, &range, std::vector<float>(room).data(),
                     &axisPoints);
    calcZyrXaxis_dbl(slot, graph, view.decimate, domain, view.xUnit, &range, std::vector<double>(room).data(),
                     &axisPoints);
    expect(points <= axisPoints && axisPoints <= room, "each point of a curve has its x, within the room");
}

void calculateAndExportGraphs(std::uint8_t domain, const View& view)
{
    std::vector<std::uint16_t> graphs(static_cast<std::size_t>(getNumGraphs(domain)));
    std::iota(graphs.begin(), graphs.end(), 0);
    for (const std::uint16_t graph : graphs)
        calculateGraph(domain, graph, view);
    // A delay of 1 ns corresponds to 100 mm of fibre, there and back, so the filter of 0.3 ns
    // becomes 30 mm.
    const float resolutionMm = 100 * view.filterWidthNs;
    saveZyrTextFile_sgl(slot, nowhere, graphs.data(), static_cast<std::uint16_t>(graphs.size()), domain,
                        view.decimate, view.xUnit, resolutionMm, view.startM, view.widthM, WYX_UNIT_M);
}

void measureLevels(const View& view)
{
    constexpr std::uint32_t maxEvents = 3;
    std::vector<float> values(maxEvents);
    std::uint32_t count = 0;
    findEvents(slot, maxEvents, &count, std::vector<std::uint8_t>(maxEvents).data(), values.data(),
               values.data(), values.data());

    // Both calculations below write to the same variables, so the check sees what the last one to
    // set them has left.
    float levelDb = 0;
    std::uint32_t first = 0;
    std::uint8_t warning = 0;
    calcAlignmentFactor(slot, view.startM, WYX_UNIT_M, view.widthM, &levelDb, &first, &count);
    calcIntegratedLoss_sgl(1, slot, 0.4F, WYX_UNIT_M, 0.05F, &levelDb, &first, &count, &warning);
    // The sum is made in 64 bits. In 32 bits a start near the maximum could wrap to a small number
    // and pass.
    expect(count == 0 || std::uint64_t{first} + count <= wyx::getZyrMeas(slot)->pointCount(),
           "a return loss covers points of the trace");
}

void analyseLightPath(const View& view)
{
    test::analyse(view.startM, view.widthM, view.filterWidthNs);
    std::vector<float> values(WYX_LP_MAX_FEATURES);
    std::uint32_t count = 0;
    LightPath_FindFeatures(view.startM, view.widthM, view.filterWidthNs, &count, values.data(), values.data(),
                           std::vector<std::uint32_t>(WYX_LP_MAX_FEATURES).data());
}

// A save may be refused, but one that succeeds must load again with as many points.
void saveAndLoadAgain(const View& view)
{
    // Set in every run, or the type chosen by the input before would still hold.
    ZYR_SetBinFileType(view.savedAsZyr2 ? WYX_FILE_TYPE_ZYR2 : WYX_FILE_TYPE_DATA);
    ZYR_SaveBinSegFile_sgl(nowhere, slot, view.startM, view.widthM, WYX_UNIT_M);

    const std::string path = scratchPath("saved.bin");
    if (ZYR_SaveBinaryFile(path.c_str(), slot) != 0)
        return;
    // Goes into another slot, so that the original is still there to compare with.
    expect(ZYR_LoadBinaryData(path.c_str(), copySlot) == 0, "what was saved loads again");
    expect(wyx::getZyrMeas(copySlot)->pointCount() == wyx::getZyrMeas(slot)->pointCount(),
           "a saved file holds all points");
    std::filesystem::remove(path);
}

} // namespace

void prepareForMeasurements()
{
    test::bindSmallSlots(slotCapacity);
    setDecimationSize(16);
    setEventParams(-60, -1, 0.03F, 0.06F, 0, 0);
    LPA_StoreProcessingParams(WYX_LP_REFERENCE, 0.1, 0.025, 0.03, 40, 0.01, 1.5, 0.05);
    LPA_StoreGeneralTolerances(WYX_LP_REFERENCE, -40, -70, 2, 0.3, 0.05);
    LPA_StoreLPTraceInfo(WYX_LP_REFERENCE, 1, 0, "");
}

void loadAndUse(const std::string& path, std::uint8_t choices)
{
    if (ZYR_LoadBinaryData(path.c_str(), slot) != 0) {
        // The slot may still hold the measurement of an earlier run, and a failed load must not
        // leave that behind either.
        expect(!wyx::getZyrMeas(slot)->isLoaded(), "a corrupt file leaves the slot empty");
        return;
    }

    const View view = viewOf(choices);
    // Loaded afresh, because an earlier run may have put its own measurement into the reference
    // slot.
    test::loadDarkTrace(wyx::sensingReferenceSlot(), 100, 0.06);
    // Each time, since a temporal shift changes the trial count.
    float gageCm = 10;
    // These are passed by address, so they start from the same values in every run.
    float spacingCm = 10;
    float lengthM = 1;
    float ratio = 0;
    SetSensingParams(&gageCm, &spacingCm, &lengthM, 2, &ratio, 12, 5, 1, 20, 2);
    // Has to follow the dark trace, which it replaces.
    if (view.ownReference)
        copyTrace(slot, wyx::sensingReferenceSlot());

    readHeader();
    calculateAndExportGraphs(WYX_DOMAIN_TIME, view);
    calculateAndExportGraphs(WYX_DOMAIN_FREQUENCY, view);
    measureLevels(view);
    analyseLightPath(view);
    saveAndLoadAgain(view);
    correctDispersionForYRK(slot);
}

} // namespace fuzz
