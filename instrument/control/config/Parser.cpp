/*
 * Turns options into a complete measurement record and makes it current. parseRecord works on a
 * copy and may throw; adoptConfiguration replaces the shared record, options and measurement
 * settings only once that copy is finished. The two default loaders take no options: they write
 * fixed values straight into the current record and then size the scan from it.
 */
#include "instrument/control/config/Parser.hpp"

#include "instrument/MeasurementSettings.hpp"
#include "instrument/control/config/ScanSizes.hpp"
#include "instrument/control/hardware/FrontEnd.hpp"
#include "instrument/control/profile/ProfileOptions.hpp"

#include <KvCore/Guard.hpp>
#include <wyx/configuration.h>
#include <wyx/laser.h>

#include <cmath>

namespace wyx {
namespace {

/// A fast-scan limit below this one gives way to the usual limit of the band.
constexpr float lowestFastStartNm = 1300;
constexpr float shortBandFastStartNm = 1270;
constexpr float longBandFastStartNm = 1530;

// A middle equally far from both bands takes WYX_WL_REF_HCN.
std::uint8_t referenceTypeOf(const ProfileRecord& record)
{
    const double middleNm = (double{record.startNm} + record.endNm) / 2;
    return std::abs(longBandNm - middleNm) > std::abs(shortBandNm - middleNm) ? WYX_WL_REF_1310
                                                                              : WYX_WL_REF_HCN;
}

void copySystemType(const kv::Config& options, ProfileRecord& record)
{
    std::array<char, WYX_PROGRAM_NAME_BYTES> abbreviation{};
    getProgramAbbreviation(abbreviation.data());
    const std::string_view configured = options.getString(option::systemType);
    kv::copyText(record.systemType, configured.empty() ? kv::fieldText(abbreviation) : configured);
}

struct TypicalInstrument {
    float triggerDelayNs;
    float reflectionDelayNs;
    float startNm;
    float endNm;
};

void loadTypicalValues(const TypicalInstrument& instrument)
{
    ProfileRecord& record = profile();
    record.reflectionDelayNs = instrument.reflectionDelayNs;
    record.transmissionDelayNs = 20;
    record.spinnerDelayNs = 8;
    record.laserType = WYX_LASER_NEW_FOCUS_8700;
    record.laserPowerMw = 8;
    record.laserSlopeVPerNm = -0.17F;
    record.laserInterceptV = 270;
    record.sweepRateNmPerS = 10;
    record.normalAccelRangeNm = 1;
    record.fastAccelRangeNm = 9;
    record.startNm = instrument.startNm;
    record.endNm = instrument.endNm;
    record.daqExtensionNm = 1;
    record.decimationFactor = 1;
    record.resolutionSelection = 0;
    CfgSetTriggerDelay(instrument.triggerDelayNs);
    setWlRefType(WYX_WL_REF_HCN);
    // Comes last because it reads the current record and lines set above. It also sets the
    // record's raw scan size and point count.
    record.rangeNm = calcMaxScanSizes();
}

} // namespace

ProfileRecord parseRecord(const kv::Config& options, ProfileRecord record)
{
    copyNumbers(options, record);
    copySystemType(options, record);
    // testWLRange may have left a trial delay here.
    record.sizingTriggerDelayNs = record.actualTriggerDelayNs;
    record.reflectionDelayNs = record.baseReflectionDelayNs;
    record.sweepRateNmPerS = record.defaultSweepRateNmPerS;
    record.rangeNm = record.endNm - record.startNm;

    // Made for this record's own range: the current lines may belong to the other band until
    // adoptConfiguration switches them.
    const WlReference reference = makeWlReference(referenceTypeOf(record), record.triggerDelayNs());
    // sizeScans converts at this wavelength, so it has to be set first.
    record.referenceWavelengthNm = reference.bandNm;
    // In the short band a limit of 1280 becomes 1270, in the long band 1530.
    if (record.fastStartNm < lowestFastStartNm)
        record.fastStartNm = reference.type == WYX_WL_REF_1310 ? shortBandFastStartNm : longBandFastStartNm;
    sizeScans(record, reference);
    return record;
}

// ParseConfiguration passes the current options and record themselves. That works because options
// is a copy and basis is not read again once the record is replaced.
void adoptConfiguration(kv::Config options, const ProfileRecord& basis)
{
    const ProfileRecord record = parseRecord(options, basis);

    // Nothing can fail from here on.
    profile() = record;
    currentOptions() = std::move(options);
    setWlRefType(referenceTypeOf(record));
    initGainTable(record.sGainDacs, record.pGainDacs);
    setMaxExtendedLength(record.maxExtendedLengthM);
    setInternalDisplayLength(record.internalDisplayLengthM);
}

} // namespace wyx

using namespace wyx;

extern "C" int ParseConfiguration()
{
    // Needed after UpdateConfigurationString, which changes the current options but not the
    // record.
    return kv::guarded([] { adoptConfiguration(currentOptions(), profile()); });
}

extern "C" void LoadCfgDefaults()
{
    loadTypicalValues({.triggerDelayNs = 850, .reflectionDelayNs = 20, .startNm = 1523, .endNm = 1570});
}

extern "C" void LoadZyrCfgDefaults()
{
    loadTypicalValues({.triggerDelayNs = 1630, .reflectionDelayNs = 70, .startNm = 1520, .endNm = 1565});
}
