/*
 * Writes a measurement's header in two independent steps: the axes, worked out from the facts of
 * one scan, and the instrument's state, read from the settings at the time of the call.
 */
#include "instrument/measurement/scan/ScanHeader.hpp"

#include "instrument/control/hardware/FrontEnd.hpp"
#include "instrument/measurement/record/CalRange.hpp"
#include "instrument/measurement/record/XUnits.hpp"

#include <KvCore/Text.hpp>
#include <KvCore/Truncate.hpp>
#include <KvCore/platform/System.hpp>
#include <kvmath/constants.hpp>
#include <wyx/profile.h>
#include <wyx/settings.h>

namespace wyx {

float frontPanelDelayNs(std::uint8_t type)
{
    return type == WYX_REFLECTION ? CfgGetReflectionDelay() : CfgGetTransmissionDelay();
}

float delayAlongFibreNs(float position, std::uint8_t unit, std::uint8_t type)
{
    // A throwaway header carries the two fields set here, the type and the group index in force
    // now, so no stored measurement is needed.
    MeasHeader fibre;
    fibre.type = type;
    fibre.groupIndex = getGroupIndex();
    return toDelayNs(position, unit, fibre);
}

void describeScan(MeasHeader& header, const ScanFacts& scan)
{
    const double frontPanelNs = frontPanelDelayNs(scan.type);
    header.startFrequencyGhz = kvmath::speedOfLight / scan.startNm;
    header.frequencyStepGhz = scan.frequencyStepGhz;
    // The trace starts before the front panel, hence the minus sign. With a front panel delay of
    // 20.3 ns and a step of 0.5 ns, the origin is -20.3 ns and the index is 40.
    header.timeOriginNs = -frontPanelNs;
    header.timeStepNs = scan.timeStepNs;
    header.zeroDelayIndex = kv::truncateTo<std::int32_t>(frontPanelNs / scan.timeStepNs);

    header.type = scan.type;
    header.groupIndex = getGroupIndex();
    header.frequencyWindowApplied = scan.windowed;
    header.acquisitionTime = kv::platform::localTime();
    header.fileName.clear();
}

void describeInstrument(MeasHeader& header)
{
    // A gain text that doesn't begin with a number is recorded as 0.
    header.gainDb = static_cast<std::uint32_t>(kv::leadingInteger(selectedGainStep().gainText()).value_or(0));
    header.sweepRate = CfgGetSweepRate();
    header.calibrationTime = calRecord().time;
}

} // namespace wyx
