/* The wavelength range that is calibrated, and the scan ranges that can be chosen. Wavelengths are in nm.
 *
 * There are two records. The selector WYX_CAL_RECORD names the one that the next calibration covers and that
 * a calibration file sets; changing it leaves the active curves at their own wavelengths. Any other selector
 * names a second one, which is the host's to use. Parameters 2, 4, 6 and 7 are only kept for the host. The
 * statuses are 0, or -1 without memory. */
#ifndef WYX_CALIBRATION_RANGE_H
#define WYX_CALIBRATION_RANGE_H

#include <kv_api.h>

KV_BEGIN_C

enum { WYX_CAL_RECORD = 1 };
enum { WYX_MAX_CAL_RANGES = 10 };

/* The bytes that a date such as "3/14/2024  09:26:53" can need, with its terminator. */
enum { WYX_DATE_TEXT_BYTES = 37 };

/* The indices of getCalParam and setCalParam. The last three can only be read. */
enum {
    WYX_CAL_START = 0,
    WYX_CAL_POINT_COUNT = 1,
    WYX_CAL_PARAMETER_2 = 2,
    WYX_CAL_VECTOR_LENGTH = 3, /* ns */
    WYX_CAL_PARAMETER_4 = 4,
    WYX_CAL_TYPE = 5,
    WYX_CAL_PARAMETER_6 = 6,
    WYX_CAL_PARAMETER_7 = 7,
    WYX_CAL_BASE = 8, /* the wavelength from which the scan ranges were listed */
    WYX_CAL_CENTRE = 9,
    WYX_CAL_END = 10,
    WYX_CAL_SPAN = 11
};

/* The record of WYX_CAL_RECORD. The library owns it, and it lasts until unload. */
typedef struct WyxCalRange WyxCalRange;
KV_API WyxCalRange* getCalRecord(void);

/* Sets the range. The point count becomes the power of two that covers it, parameter 6 becomes 1, and
 * parameter 7 becomes 1000, or 4 from a span of 80 nm on. */
KV_API int setCalParameters(float startNm, float endNm, uint32_t parameter2, uint32_t parameter4,
                            uint8_t type, uint32_t unused, uint8_t selector);

/* spansNm has room for WYX_MAX_CAL_RANGES values and date for WYX_DATE_TEXT_BYTES; *reserved becomes 0. The
 * centre lies midway in frequency. */
KV_API int getCalParameters_sgl(float* startNm, uint32_t* parameter2, float* vectorLengthNs,
                                uint32_t* parameter4, float* baseNm, float* spansNm, uint32_t* rangeCount,
                                uint32_t* parameter6, uint32_t* parameter7, uint8_t* type, const void* unused,
                                uint8_t selector, char* date, float* reserved, float* centreNm);

/* An index that names nothing reads as -1 and sets nothing. Whole numbers are set cut toward zero. */
KV_API float getCalParam(int32_t index, uint8_t selector);
KV_API int setCalParam(uint32_t index, float value, uint8_t selector);

/* Lists the scan ranges anew, from a span of 0.5 nm upward. */
KV_API int calcCalLimits(uint8_t selector);

/* The index of the scan range nearest to the record's span. One less, but at least 0, when fast sweeps can't
 * start as low as the record does. */
KV_API uint32_t getRangeSelectionIndex(uint8_t selector);

/* Fits a sweep of about spanNm, which starts at wavelengthNm (isStart not 0) or is centred on it, into a
 * band. With useRecord 1 that is the selected record's range. Otherwise it is what the laser can sweep for
 * the selector WYX_CAL_RECORD, and the calibrated range for any other. *coercedNm is the wavelength, raised
 * to the band's start, or the new centre when the sweep had to be moved. */
KV_API int coerceWL_ZYR_sgl(float wavelengthNm, uint8_t isStart, float spanNm, uint8_t useRecord,
                            float* coercedNm, float* startNm, float* endNm, uint8_t selector);

KV_END_C

#endif
