// Starting and stopping, the laser, the gain, and the choice of length and resolution.
#include <wyx/sdk.h>

#include "instrument/control/hardware/FrontEnd.hpp"

#include <KvCore/Guard.hpp>
#include <wyx/instrument.h>
#include <wyx/laser.h>
#include <wyx/profile.h>
#include <wyx/program_info.h>

static_assert(int{ZYRSDK_TEXT_BYTES} >= WYX_GAIN_TEXT_BYTES);

namespace {

bool isVirtualInstrument = false;

} // namespace

extern "C" int ZYRSDK_Init(uint8_t simulate, uint8_t* hardwareConfigured, uint8_t* calibrationLoaded,
                           uint8_t* slotCount)
{
    *calibrationLoaded = 0;
    int status = configureZYR(0, &simulate, hardwareConfigured, slotCount);
    isVirtualInstrument = simulate != 0;
    if (status != kv::status::ok || isVirtualInstrument || *hardwareConfigured == 0)
        return status;
    status = setLaserState(1);
    return status != kv::status::ok ? status : ZYRSDK_LoadCalibration(calibrationLoaded);
}

extern "C" int ZYRSDK_Shutdown()
{
    return isVirtualInstrument ? kv::status::ok : cleanupLaserHW();
}

extern "C" int ZYRSDK_GetLastErrorMessage(char* text)
{
    return ZYR_GetLastErrorMessage(text, ZYRSDK_TEXT_BYTES);
}

extern "C" int ZYRSDK_SetLaserState(uint8_t on)
{
    return setLaserState(on);
}

extern "C" int ZYRSDK_GetLaserState(uint8_t* on)
{
    *on = getLaserState();
    return kv::status::ok;
}

extern "C" int ZYRSDK_IsLaserReady()
{
    uint16_t ready = 0;
    return IsLaserReady(&ready);
}

extern "C" int ZYRSDK_GetReferenceWavelength(float* wavelengthNm)
{
    *wavelengthNm = getRefWavelength();
    return kv::status::ok;
}

extern "C" int ZYRSDK_GetSweepRate(float* nmPerS)
{
    *nmPerS = CfgGetSweepRate();
    return kv::status::ok;
}

extern "C" int ZYRSDK_SetSweepRate(float nmPerS)
{
    CfgSetSweepRate(nmPerS);
    return kv::status::ok;
}

extern "C" int ZYRSDK_GetGainIndex(uint8_t* index)
{
    *index = getGainVectIndex();
    return kv::status::ok;
}

extern "C" int ZYRSDK_SetGainIndex(uint8_t index)
{
    return kv::guarded([&] { wyx::setGainVectorIndex(index); });
}

extern "C" int ZYRSDK_GetGainStrings(char* labels, uint32_t* count)
{
    *count = getGainStrings(labels);
    return kv::status::ok;
}

extern "C" int ZYRSDK_GetGainString(uint8_t index, uint8_t* valid, char* text)
{
    *valid = getGainString(index, text) != 0;
    return kv::status::ok;
}

extern "C" int ZYRSDK_GetLengthRanges(float* lengthsM, uint8_t* count)
{
    uint32_t entries = 0;
    const int status = ZyrDeci_GetLengthRanges_sgl(lengthsM, &entries);
    *count = static_cast<uint8_t>(entries);
    return status;
}

extern "C" int ZYRSDK_GetLengthParameters(uint8_t lengthIndex, float* resolutionsUm, uint8_t* count)
{
    uint32_t ranges = 0;
    uint8_t decimationFactor = 0;
    const int status =
        ZyrDeci_GetLengthParameters_sgl(lengthIndex, resolutionsUm, &ranges, &decimationFactor);
    *count = static_cast<uint8_t>(ranges);
    return status;
}

extern "C" int ZYRSDK_GetResolutionParameters(uint8_t lengthIndex, uint8_t resolutionIndex,
                                              uint8_t* slotCount, float* spanNm, float* rangeFactor)
{
    float delayNs = 0;
    uint32_t pointCount = 0;
    return ZyrDeci_GetResParameters_sgl(lengthIndex, resolutionIndex, spanNm, slotCount, &delayNs,
                                        &pointCount, rangeFactor);
}

extern "C" int ZYRSDK_GetInstrumentConfiguration(uint8_t* lengthIndex, uint8_t* resolutionIndex)
{
    uint32_t entry = 0;
    GetInstrumentDeciCfg(&entry, resolutionIndex);
    *lengthIndex = static_cast<uint8_t>(entry);
    return kv::status::ok;
}

extern "C" int ZYRSDK_SetInstrumentConfiguration(uint8_t lengthIndex, uint8_t resolutionIndex,
                                                 uint8_t* slotCountChanged)
{
    uint8_t entryChanged = 0;
    *slotCountChanged = 0;
    return SetInstrumentDeciCfg(lengthIndex, resolutionIndex, 1, &entryChanged, slotCountChanged);
}
