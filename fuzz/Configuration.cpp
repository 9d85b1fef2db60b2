// The input is a configuration text. If it loads, everything is sized from it: the scans, the decimation
// entries and the storage. Where that stays small, the instrument starts with it, and a scan tries the sizes.
#include "fuzz/support/SmallInstrument.hpp"
#include "fuzz/support/Target.hpp"
#include "instrument/LogModules.hpp"
#include "instrument/control/acquisition/StorageSizes.hpp"
#include "instrument/control/profile/ProfileRecord.hpp"
#include "simulator/Instrument.hpp"

#include <KvCore/Guard.hpp>
#include <wyx/acquisition.h>
#include <wyx/calibration_range.h>
#include <wyx/configuration.h>
#include <wyx/decimation.h>
#include <wyx/hardware.h>
#include <wyx/instrument.h>
#include <wyx/laser.h>
#include <wyx/long_range.h>
#include <wyx/profile.h>
#include <wyx/storage.h>

namespace {

void readTexts()
{
    std::vector<char> text(WYX_SYSTEM_TYPE_BYTES);
    CfgGetSystemType(text.data());
    for (const auto get : {CfgGetSystemSerialNum, CfgGetHWVersion, CfgGetOBSerialNum, CfgGetLaserSerialNum,
                           CfgGetWavelengthBand})
        get(text.data(), WYX_SYSTEM_TYPE_BYTES);
}

void listRanges()
{
    std::uint32_t count = 0;
    calcWLRanges(CfgGetStartWL(), CfgGetMinScanRange(), std::vector<float>(WYX_MAX_WL_RANGES).data(), &count);
    calcCalLimits(WYX_CAL_RECORD);
    getRangeSelectionIndex(WYX_CAL_RECORD);
    ZyrGetLongWLRange();

    std::uint32_t entries = 0;
    ZyrDeci_GetLengthRanges_sgl(std::vector<float>(WYX_MAX_DECI_ENTRIES).data(), &entries);
    for (std::uint32_t entry = 0; entry < entries; ++entry) {
        std::uint8_t factor = 0;
        ZyrDeci_GetLengthParameters_sgl(entry, std::vector<float>(WYX_MAX_DECI_RANGES).data(), &count,
                                        &factor);
    }
}

void selectEveryRange()
{
    std::uint8_t changed = 0;
    for (std::uint32_t entry = 0; entry < 2; ++entry)
        for (std::uint8_t range = 0; SetInstrumentDeciCfg(entry, range, 0, &changed, &changed) == 0;)
            fuzz::expect(++range <= WYX_MAX_DECI_RANGES, "the ranges come to an end");
}

void sizeStorage()
{
    // Memory costs nothing until it is touched. The other layouts lock theirs, so they are only worked out.
    CreateRawDataStorageZYR(2, 1, 0);
    constexpr kv::Origin origin = wyx::modules::memManager;
    kv::guarded([&] { wyx::genericSizes(origin); });
    kv::guarded([&] { wyx::ofdrSizes(origin); });
}

} // namespace

void fuzz::prepare()
{
    expect(initCypress() == 0, "the instrument is there");
}

void fuzz::run(Bytes input)
{
    const std::string path = scratchPath("input.ini");
    putFile(path, input);
    sim::setUp(smallInstrument());
    wyx::profile() = {};
    if (LoadConfigurationFromFile(path.c_str()) != 0)
        return;
    readTexts();
    sizeStorage();

    if (scansAreSmall() && WriteConfigurationFromFile(path.c_str()) == 0 && initialise()) {
        setLaserState(1);
        calibrateFlat();
        scan();
    }
    ZyrDeci_Init();
    listRanges();
    selectEveryRange();
}
