// The standard scan and the settings that it follows.
#include <wyx/sdk.h>

#include <KvCore/Status.hpp>
#include <wyx/scan.h>
#include <wyx/settings.h>

extern "C" int ZYRSDK_CoerceWavelength(float wavelengthNm, uint8_t isStart, float spanNm, float* coercedNm,
                                       float* startNm, float* endNm)
{
    return coerceWL_ZYR_sgl(wavelengthNm, isStart, spanNm, 1, coercedNm, startNm, endNm, WYX_CAL_RECORD);
}

extern "C" int ZYRSDK_Acquire(uint8_t slot, float startNm, float endNm, uint8_t* wavelengthCalFailed,
                              uint8_t* overflow)
{
    return acqZyrMeas_sgl(slot, startNm, endNm, WYX_REFLECTION, WYX_ACQUIRE_STANDARD, wavelengthCalFailed,
                          overflow);
}

extern "C" int ZYRSDK_GetGroupIndex(float* groupIndex)
{
    *groupIndex = getGroupIndex();
    return kv::status::ok;
}

extern "C" int ZYRSDK_SetGroupIndex(float groupIndex)
{
    setGroupIndex(groupIndex);
    return kv::status::ok;
}

extern "C" int ZYRSDK_GetFreqFilterFlag(uint8_t* flag)
{
    *flag = getFreqFilterFlag() != 0;
    return kv::status::ok;
}

extern "C" int ZYRSDK_SetFreqFilterFlag(uint8_t flag)
{
    setFreqFilterFlag(flag != 0);
    return kv::status::ok;
}
