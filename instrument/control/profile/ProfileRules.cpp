// The accessors that do more than read or store one value.
#include "instrument/control/profile/ProfileOptions.hpp"
#include "instrument/control/profile/ProfileRecord.hpp"
#include "instrument/numeric/Units.hpp"

#include <KvCore/Guard.hpp>
#include <wyx/wavelength_reference.h>

#include <algorithm>
#include <cmath>

namespace wyx {
namespace {

/// A motor's travel is searched in this many strides. One with more steps than that can step faster.
constexpr std::uint16_t stridesPerTravel = 755;

// The buffer is emptied first, so that a look-up that throws leaves an empty text behind and a
// count of 0.
std::uint32_t copyOption(const char* key, std::span<char> buffer)
{
    kv::copyText(buffer, {});
    return kv::guardedOr(std::uint32_t{0}, [&] {
        return static_cast<std::uint32_t>(kv::copyText(buffer, currentOptions().getString(key, {})));
    });
}

// An index below 0 or past the end reads as 0. The sign is tested before the cast to an unsigned
// index.
float coefficient(std::span<const float> coefficients, int index)
{
    return index >= 0 && index < std::ssize(coefficients) ? coefficients[static_cast<std::size_t>(index)] : 0;
}

// In extended mode the current and the default rate are both this one, and a rate stored by
// CfgSetSweepRate shows only in the other modes.
float sweepRateOfMode(float standardNmPerS)
{
    return profile().scanMode == WYX_SCAN_MODE_EXTENDED ? profile().extendedSweepRateNmPerS : standardNmPerS;
}

// Selecting the current type again works its line positions out anew. Before any selection the
// type is the default one, so this also makes the first selection.
void moveLinesWithTriggerDelay()
{
    setWlRefType(getWlRefType());
}

} // namespace
} // namespace wyx

using namespace wyx;

// Lowers the flag alone; the other values stay in the profile.
extern "C" int ClearConfiguration()
{
    profile().loaded = false;
    return kv::status::ok;
}

// The buffer must hold WYX_SYSTEM_TYPE_BYTES, since the caller passes no size.
extern "C" int CfgGetSystemType(char* buffer)
{
    kv::copyText({buffer, WYX_SYSTEM_TYPE_BYTES}, kv::fieldText(profile().systemType));
    return kv::status::ok;
}

extern "C" uint32_t CfgGetSystemSerialNum(char* buffer, uint32_t size)
{
    return copyOption(option::systemSerialNumber, {buffer, size});
}

extern "C" uint32_t CfgGetHWVersion(char* buffer, uint32_t size)
{
    return copyOption(option::hardwareVersion, {buffer, size});
}

extern "C" uint32_t CfgGetOBSerialNum(char* buffer, uint32_t size)
{
    return copyOption(option::opticsBoxSerialNumber, {buffer, size});
}

extern "C" uint32_t CfgGetLaserSerialNum(char* buffer, uint32_t size)
{
    return copyOption(option::laserSerialNumber, {buffer, size});
}

extern "C" uint32_t CfgGetWavelengthBand(char* buffer, uint32_t size)
{
    return copyOption(option::band, {buffer, size});
}

extern "C" void CfgSetTriggerDelay(float delayNs)
{
    profile().sizingTriggerDelayNs = delayNs;
    profile().actualTriggerDelayNs = delayNs;
    // Has to follow the stores, because the positions are worked out from what CfgGetTriggerDelay
    // gives at this moment.
    moveLinesWithTriggerDelay();
}

extern "C" void CfgSetDeciFactor(uint8_t factor)
{
    profile().decimationFactor = factor;
    moveLinesWithTriggerDelay();
}

// The offset counts from the base and doesn't add up over calls: with a base of 20, a call with 1
// and then one with 2 give 22.
extern "C" void CfgSetReflectionDelay(float offsetNs)
{
    profile().reflectionDelayNs = profile().baseReflectionDelayNs + offsetNs;
}

extern "C" uint8_t isICavailable()
{
    return profile().internalCalDelayNs != 0;
}

// GHz times ns is a plain number, here the count of points: 100 GHz at 50 ns make 5000. The result
// isn't rounded.
extern "C" float CfgGetDacExtendNumPts()
{
    const ProfileRecord& record = profile();
    return spanInGhz(record.daqExtensionNm, record.referenceWavelengthNm) * record.triggerDelayNs();
}

extern "C" float CfgGetSweepRate()
{
    return sweepRateOfMode(profile().sweepRateNmPerS);
}

extern "C" float CfgGetDefaultSweepRate()
{
    return sweepRateOfMode(profile().defaultSweepRateNmPerS);
}

// The limit follows the reference wavelength, which setWlRefType sets: 100 when that is less than
// 1 nm from the short band, otherwise 200.
extern "C" float CfgGetMaxSweepRate()
{
    const bool inShortBand = std::abs(getRefWavelength() - shortBandNm) < 1;
    return inShortBand ? 100 : 200;
}

// A rate out of range is clamped and not refused: 500 is stored as 200, or as 100 in the short
// band.
extern "C" void CfgSetSweepRate(float nmPerS)
{
    // In this order of arguments a NaN becomes the slowest rate.
    profile().sweepRateNmPerS = std::min(std::max(CfgGetMinSweepRate(), nmPerS), CfgGetMaxSweepRate());
}

extern "C" float CfgGetLaserAccel()
{
    return profile().sweepMode == 0 ? profile().normalAccelRangeNm : profile().fastAccelRangeNm;
}

// Level 0 is code 127 and level 5 is code 191. Level -10 would be -1 and is stored as 0; a code
// above 255 is replaced by 127.
extern "C" void CfgSetHystLow(float level)
{
    constexpr float codesPerLevel = 12.8F;
    constexpr float midCode = 127;
    constexpr float maxCode = 255;
    const float code = level * codesPerLevel + midCode;
    profile().hysteresisLow = code > maxCode ? midCode : std::max(code, 0.0F);
}

extern "C" void CfgGetDCoffsets(float offsets[4])
{
    std::fill_n(offsets, 4, 0.0F);
}

extern "C" uint8_t CfgGetStepDelay()
{
    return profile().motorSteps > stridesPerTravel ? 3 : 10;
}

// The division rounds down: 3020 steps give 4, while 700 steps give 0, which is raised to 1.
extern "C" uint8_t CfgGetStepSize()
{
    return static_cast<uint8_t>(std::max(profile().motorSteps / stridesPerTravel, 1));
}

extern "C" float CfgGetStdRolloffCoeff(int index)
{
    return coefficient(profile().standardRolloff, index);
}

extern "C" float CfgGetDeciRolloffCoeff(int index)
{
    return coefficient(profile().decimatedRolloff, index);
}

extern "C" float CfgGetLongRolloffCoeff(int index)
{
    return coefficient(profile().longRangeRolloff, index);
}

extern "C" void CfgGetAmpScaleFactorCoeffs(float coefficients[3])
{
    std::ranges::copy(profile().amplitudeScaleFactors, coefficients);
}

extern "C" void CfgGetPhaseScaleFactorCoeffs(float coefficients[3])
{
    std::ranges::copy(profile().phaseScaleFactors, coefficients);
}
