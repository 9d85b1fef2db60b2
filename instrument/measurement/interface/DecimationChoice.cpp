#include "instrument/measurement/interface/DecimationChoice.hpp"

#include "instrument/LogModules.hpp"
#include "instrument/MeasurementSettings.hpp"
#include "instrument/control/config/ScanSizes.hpp"
#include "instrument/control/hardware/AcquisitionRegisters.hpp"
#include "instrument/control/hardware/Eeprom.hpp"
#include "instrument/control/hardware/FrontEnd.hpp"
#include "instrument/measurement/record/CalRange.hpp"
#include "instrument/measurement/record/Decimation.hpp"
#include "instrument/measurement/record/Slots.hpp"
#include "instrument/measurement/scan/LongRangeGrid.hpp"

#include <KvCore/Guard.hpp>
#include <wyx/instrument.h>

namespace wyx {
namespace {

/// At first it names an entry that no configuration fills.
struct Choice {
    std::uint32_t entryIndex = 5;
    std::uint8_t rangeIndex = 5;

    [[nodiscard]] const ZyrDeciEntry& entry() const { return *deciEntry(entryIndex); }

    /// Null when there is no such entry or range.
    [[nodiscard]] const DeciRange* range() const
    {
        return deciEntry(entryIndex) != nullptr ? entry().range(rangeIndex) : nullptr;
    }

    [[nodiscard]] std::uint8_t slotCount() const { return range() != nullptr ? range()->slotCount : 0; }

    bool operator==(const Choice&) const = default;
};

Choice current;

Choice configuredChoice()
{
    return {ZyrDeci_FindByDecimation(CfgGetDeciFactor()), CfgGetResSelection()};
}

void setPointLimit(std::uint32_t points)
{
    setLongRangePoints(points);
    setRawPointLimit(points);
    updateScanSizes();
}

/// The curves stay true, but the sweep that they cover has another number of samples now.
void recountCalibratedSweep()
{
    if (calCurves().size() == 0)
        return;
    for (CalRange* range : {&calRecord(), &calCurveRange()})
        range->pointCount = range->countSweepSamples();
}

/// The instrument goes first, so that a choice which it didn't take can be made again.
void select(Choice choice, bool writeEeprom)
{
    if (choice.range() == nullptr)
        kv::fail({modules::zyr, "SetInstrumentDeciCfg"}, kv::status::failed, "Traces not loaded");
    const ZyrDeciEntry& entry = choice.entry();
    setDecimationRegister(entry.registerValue);
    if (writeEeprom)
        WriteEEPROM_DeciSection({entry.decimationFactor, choice.rangeIndex});

    const bool entryChanged = choice.entryIndex != current.entryIndex;
    current = choice;
    setMaxNumZyrTraces(choice.slotCount());
    CfgSetDeciFactor(entry.decimationFactor);
    setPointLimit(choice.range()->pointLimit);
    calRecord().listRanges(CfgGetMinScanRange());
    if (entryChanged)
        recountCalibratedSweep();
}

void decimateAs(const ZyrDeciEntry& entry)
{
    setDecimationRegister(entry.isFilled() ? entry.registerValue : readOutModes::undecimated);
    if (CfgGetDeciFactor() != entry.decimationFactor)
        CfgSetDeciFactor(entry.decimationFactor);
}

} // namespace

void forgetDecimation()
{
    clearDeciEntries();
    current = {};
    setMaxNumZyrTraces(regularSlotCount);
    setPointLimit(ProfileRecord{}.rawPointLimit);
}

void initDecimation()
{
    // The limit of an earlier choice would hide the longer ranges.
    forgetDecimation();
    initDeciEntries();

    // Scans at a factor that the FPGA doesn't apply would come out at the wrong length.
    Choice choice = configuredChoice();
    if (choice.range() == nullptr) {
        kv::logWarning(modules::zyr, "There is no range ", CfgGetResSelection(), " at decimation factor ",
                       CfgGetDeciFactor(), ".");
        choice.rangeIndex = 0;
        if (choice.range() == nullptr)
            choice.entryIndex = 0;
    }
    if (choice.range() != nullptr)
        select(choice, false);
}

} // namespace wyx

using namespace wyx;

extern "C" int SetInstrumentDeciCfg(uint32_t entryIndex, uint8_t rangeIndex, uint8_t writeEeprom,
                                    uint8_t* entryChanged, uint8_t* slotCountChanged)
{
    const Choice earlier = current;
    const Choice choice{entryIndex, rangeIndex};
    *entryChanged = 0;
    if (choice == earlier)
        return kv::status::ok;

    *slotCountChanged = 0;
    return kv::guarded([&] {
        select(choice, writeEeprom != 0);
        *entryChanged = choice.entryIndex != earlier.entryIndex;
        *slotCountChanged = choice.slotCount() != earlier.slotCount();
    });
}

extern "C" void GetInstrumentDeciCfg(uint32_t* entryIndex, uint8_t* rangeIndex)
{
    *entryIndex = current.entryIndex;
    *rangeIndex = current.rangeIndex;
}

extern "C" int ConfigDecimation()
{
    const Choice choice = configuredChoice();
    uint8_t entryChanged = 0;
    uint8_t slotCountChanged = 0;
    return SetInstrumentDeciCfg(choice.entryIndex, choice.rangeIndex, 0, &entryChanged, &slotCountChanged);
}

extern "C" int DeciCfgRestartRequired(uint32_t entryIndex, uint8_t rangeIndex, uint8_t* restartRequired)
{
    const Choice choice{entryIndex, rangeIndex};
    if (choice != current && choice.range() == nullptr)
        return kv::refuse(kv::status::internalError, "There is no range ", rangeIndex,
                          " of decimation entry ", entryIndex, ".");
    *restartRequired = choice.slotCount() != current.slotCount();
    return kv::status::ok;
}

extern "C" int SetToLongRangeMode()
{
    return kv::guarded([] {
        decimateAs(ZyrDeciEntry{}); // which is not at all
        // From here until standard mode is back in full, the instrument is unfit for a standard scan.
        settings().longRange = true;
        setLongRangeRegisters();
    });
}

extern "C" int SetToStandardMode()
{
    return kv::guarded([] {
        decimateAs(current.entry());
        setStandardRangeRegisters();
        settings().longRange = false;
    });
}
