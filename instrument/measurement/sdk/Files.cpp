// Measurements into and out of their slots.
#include <wyx/sdk.h>

#include <wyx/files.h>
#include <wyx/text_export.h>

static_assert(int{ZYRSDK_TEXT_BYTES} >= WYX_MEAS_TEXT_BYTES);

extern "C" int ZYRSDK_LoadBinaryFile(uint8_t slot, const char* path)
{
    return ZYR_LoadBinaryData(path, slot);
}

extern "C" int ZYRSDK_SaveBinaryFile(uint8_t slot, const char* path)
{
    return ZYR_SaveBinaryFile(path, slot);
}

extern "C" int ZYRSDK_SaveBinarySegmentFile(uint8_t slot, const char* path, float start, float width,
                                            uint8_t unit)
{
    return ZYR_SaveBinSegFile_sgl(path, slot, start, width, unit);
}

extern "C" int ZYRSDK_SaveTextFile(uint8_t slot, const char* path, const uint16_t* graphs,
                                   uint16_t graphCount, uint8_t domain, uint8_t decimate, uint8_t xUnit,
                                   float filterMm, float start, float width, uint8_t unit)
{
    return saveZyrTextFile_sgl(slot, path, graphs, graphCount, domain, decimate, xUnit, filterMm, start,
                               width, unit);
}

extern "C" int ZYRSDK_CopyTrace(uint8_t fromSlot, uint8_t toSlot)
{
    return copyTrace(fromSlot, toSlot);
}

extern "C" int ZYRSDK_GetMeasurementDetails(uint8_t slot, const void* /*unused1*/, const void* /*unused2*/,
                                            const void* /*unused3*/, float* groupIndex,
                                            uint8_t* freqFilterApplied, char* gain, char* acquisitionDate,
                                            char* calibrationDate, char* fileName, char* descriptor)
{
    uint8_t unwantedFlag = 0;
    uint32_t unwantedCount = 0;
    float unwanted = 0;
    return getZyrMeasParams_sgl(slot, &unwantedFlag, &unwanted, &unwanted, &unwantedCount, &unwanted,
                                &unwanted, &unwantedFlag, groupIndex, freqFilterApplied, gain,
                                acquisitionDate, fileName, descriptor, calibrationDate);
}
