// From nothing, or from an earlier initialisation, to an instrument with empty slots.
#include <wyx/instrument.h>

#include "instrument/MeasurementSettings.hpp"
#include "instrument/control/hardware/Connection.hpp"
#include "instrument/control/hardware/FrontEnd.hpp"
#include "instrument/measurement/interface/DecimationChoice.hpp"
#include "instrument/measurement/record/CalRange.hpp"
#include "instrument/measurement/record/Slots.hpp"
#include "instrument/measurement/scan/SpotWindow.hpp"

#include <KvCore/Guard.hpp>
#include <KvCore/platform/Paths.hpp>
#include <kvcore.h>
#include <wyx/configuration.h>
#include <wyx/laser.h>
#include <wyx/profile.h>
#include <wyx/storage.h>

namespace wyx {
namespace {

std::string settingsFilePath()
{
    return kv::joinPath(getLibraryDirectory(), "../bin/wyx_system.ini");
}

/// The registers that initialisation sets are those of the standard mode.
void leaveLongRangeMode()
{
    if (settings().longRange)
        CfgSetScanMode(WYX_SCAN_MODE_STANDARD);
    settings().longRange = false;
}

void setUpInstrument(bool fromSettingsFile)
{
    kv::throwIfFailed(fromSettingsFile ? LoadConfigurationFromFile(settingsFilePath().c_str())
                                       : LoadConfiguration());
    // An instrument whose laser has no driver still serves for everything but a sweep.
    setLaserType(CfgGetLaserType());
    initMeasurementRegisters();
    leaveLongRangeMode();
    initDecimation();
    // Scans divide by the gain on record, and the amplifiers may have been left at another.
    setGainVectorIndex(getGainVectIndex());
    settings().calVectorLength = MeasurementSettings{}.calVectorLength;
}

void setUpVirtualInstrument()
{
    settings().calVectorLength = 0;
    leaveLongRangeMode();
    LoadDefaultConfiguration();
    forgetDecimation();
    LoadZyrCfgDefaults();
}

/// The storage has one more segment than there are slots, for the reference of calibration and alignment.
void createSlots(bool isVirtual)
{
    const std::uint8_t count = getMaxNumZyrTraces();
    kv::throwIfFailed(CreateRawDataStorageZYR(count + 1, settings().calVectorLength, isVirtual));
    for (std::uint8_t slot = 0; slot < count; ++slot)
        getZyrMeas(slot)->bindStorage(slot);
    if (!isVirtual) {
        bindCalRecord();
        getZyrMeas(count)->bindStorage(count);
    }
}

} // namespace
} // namespace wyx

using namespace wyx;

extern "C" int configureZYR(uint8_t fromSettingsFile, uint8_t* simulate, uint8_t* hardwareConfigured,
                            uint8_t* slotCount)
{
    *hardwareConfigured = 0;
    *slotCount = 0;
    if (*simulate == 0 && initCypress() != kv::status::ok)
        *simulate = 1;

    const bool isVirtual = *simulate != 0;
    return kv::guarded([&] {
        if (isVirtual)
            setUpVirtualInstrument();
        else
            setUpInstrument(fromSettingsFile != 0);
        *hardwareConfigured = !isVirtual;
        *slotCount = getMaxNumZyrTraces();
        createSlots(isVirtual);
    });
}

extern "C" int ZYR_GetLastErrorMessage(char* text, uint32_t size)
{
    ErrMgr_getMsg(text, size);
    return kv::status::ok;
}

extern "C" uint8_t IsExtendedSpotScanAvailable()
{
    const auto [major, minor, patch] = firstExtendedVersion;
    return CheckFPGAVersion(major, minor, patch) >= 0;
}
