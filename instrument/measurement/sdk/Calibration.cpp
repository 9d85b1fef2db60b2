// Calibration, always of reflection measurements.
#include <wyx/sdk.h>

#include "instrument/measurement/record/CalRange.hpp"
#include "instrument/measurement/record/MeasHeader.hpp"

#include <KvCore/Guard.hpp>
#include <wyx/calibration.h>
#include <wyx/optics_alignment.h>
#include <wyx/program_info.h>

#include <algorithm>

static_assert(int{ZYRSDK_TEXT_BYTES} >= WYX_CAL_TEXT_BYTES);

extern "C" int ZYRSDK_Align(uint8_t showProgress, uint8_t* aligned, uint8_t* cancelled)
{
    constexpr uint8_t homeMotors = 1;
    return ZYR_Align(getRefWavelength(), homeMotors, showProgress, cancelled, aligned);
}

extern "C" int ZYRSDK_SetCalibrationRange(float startNm, float endNm)
{
    return setCalParameters(startNm, endNm, 1, 1, WYX_REFLECTION, 0, WYX_CAL_RECORD);
}

extern "C" int ZYRSDK_Calibrate(uint8_t* alignmentOk)
{
    float alignmentFactorDb = 0;
    float scale = 0;
    return ZYR_Calibrate_sgl(alignmentOk, &alignmentFactorDb, &scale);
}

extern "C" int ZYRSDK_CalibrateInit()
{
    return ZYR_Calibrate_step1();
}

extern "C" int ZYRSDK_CalibrateReflector()
{
    uint8_t alignmentOk = 0;
    return ZYR_Calibrate_step2(&alignmentOk);
}

extern "C" int ZYRSDK_CalibrateInternal(uint8_t* alignmentOk)
{
    float alignmentFactorDb = 0;
    float scale = 0;
    return ZYR_Calibrate_step3(alignmentOk, &alignmentFactorDb, &scale);
}

extern "C" int ZYRSDK_SetCalibrationFilename(const char* name, uint8_t reset)
{
    return SetZyrCalFilename(name, WYX_REFLECTION, reset);
}

extern "C" int ZYRSDK_LoadCalibration(uint8_t* loaded)
{
    return loadZYRcalData(WYX_REFLECTION, loaded);
}

extern "C" int ZYRSDK_GetCalilbrationDetails(char* fileName, float* spanNm, float* startNm, float* endNm,
                                             float* spansNm, uint32_t* spanCount, char* date)
{
    const wyx::CalRange& record = wyx::calRecord();
    std::ranges::copy(record.spansNm, spansNm);
    *spanCount = static_cast<uint32_t>(record.spansNm.size());
    *spanNm = record.spansNm.empty() ? 0 : record.spansNm[getRangeSelectionIndex(WYX_CAL_RECORD)];
    *startNm = record.startNm;
    *endNm = record.startNm + *spanNm;
    return kv::guarded([&] {
        kv::copyText({date, ZYRSDK_TEXT_BYTES}, wyx::formatDate(record.time));
        return GetZyrCalFilename(fileName, WYX_REFLECTION, 0);
    });
}
