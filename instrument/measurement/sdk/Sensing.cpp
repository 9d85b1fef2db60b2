// The settings of strain and temperature measurements.
#include <wyx/sdk.h>

#include <KvCore/Status.hpp>
#include <wyx/scan.h>
#include <wyx/sensing.h>

extern "C" int ZYRSDK_GetSensingParameters(float* gageLengthCm, float* sensorSpacingCm, float* sensingLengthM)
{
    float unusedValue = 0;
    uint32_t unusedCount = 0;
    GetSensingParams(gageLengthCm, sensorSpacingCm, sensingLengthM, &unusedValue, &unusedValue, &unusedCount,
                     &unusedCount, &unusedValue, &unusedCount, &unusedCount);
    return kv::status::ok;
}

extern "C" int ZYRSDK_SetSensingParameters(float gageLengthCm, float sensorSpacingCm, float sensingLengthM)
{
    float ratio = 0;
    SetSensingParamsSimple(&gageLengthCm, &sensorSpacingCm, &sensingLengthM, &ratio);
    return kv::status::ok;
}

extern "C" int ZYRSDK_GetSensingParametersAdvanced(float* minimumQuality, uint32_t* spareOrder,
                                                   uint32_t* order, float* offsetFactor, uint32_t* chirpSpan,
                                                   uint32_t* trialCount)
{
    float unused = 0;
    GetSensingParams(&unused, &unused, &unused, &unused, minimumQuality, spareOrder, order, offsetFactor,
                     chirpSpan, trialCount);
    return kv::status::ok;
}

extern "C" int ZYRSDK_SetSensingParametersAdvanced(float minimumQuality, uint32_t spareOrder, uint32_t order,
                                                   float offsetFactor, uint32_t chirpSpan,
                                                   uint32_t trialCount)
{
    SetSensingParamsAdvanced(minimumQuality, spareOrder, order, offsetFactor, chirpSpan, trialCount);
    return kv::status::ok;
}

extern "C" int ZYRSDK_GetSensingFlag(uint8_t* flag)
{
    *flag = GetSensingFlag();
    return kv::status::ok;
}

extern "C" int ZYRSDK_SetSensingFlag(uint8_t flag)
{
    SetSensingFlag(flag);
    return kv::status::ok;
}

extern "C" int ZYRSDK_GetDefaultTempStrainCoefficients(float* temperature, float* strain)
{
    uint32_t count = 0;
    return getDefaultTempStrainCoefficients_sgl(temperature, strain, &count);
}

extern "C" int ZYRSDK_SetDefaultTempStrainCoefficients(const float* temperature, const float* strain)
{
    return setDefaultTempStrainCoefficients_sgl(temperature, strain, WYX_COEFFICIENT_COUNT);
}

extern "C" int ZYRSDK_GetTempStrainCoefficients(uint8_t slot, float* temperature, float* strain)
{
    uint32_t count = 0;
    return getTempStrainCoefficients_sgl(slot, temperature, strain, &count);
}

extern "C" int ZYRSDK_SetTempStrainCoefficients(uint8_t slot, const float* temperature, const float* strain)
{
    return setTempStrainCoefficients_sgl(slot, temperature, strain, WYX_COEFFICIENT_COUNT);
}
