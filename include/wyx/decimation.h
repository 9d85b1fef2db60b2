/* What the instrument can measure with its trigger interferometer. An entry is one decimation level, and so
 * one fibre length; its ranges are the record lengths that can be chosen with it. Initialisation of a real
 * instrument fills the entries. Until then there are WYX_MAX_DECI_ENTRIES of them, all empty. */
#ifndef WYX_DECIMATION_H
#define WYX_DECIMATION_H

#include <kv_api.h>

KV_BEGIN_C

enum { WYX_MAX_DECI_ENTRIES = 6, WYX_MAX_DECI_RANGES = 10 };

/* An entry. The library owns it, and it lasts until unload. */
typedef struct WyxDeciEntry WyxDeciEntry;

/* Computes the entries from the configuration: one, and a second for a trigger delay above 400 ns.
 * Statuses: 0; -1 without memory. */
KV_API int ZyrDeci_Init(void);

/* Null from WYX_MAX_DECI_ENTRIES on. */
KV_API WyxDeciEntry* ZyrDeci_GetEntry(uint32_t index);

/* Computes one entry for a delay in ns. Statuses: 0; -1 without memory; -3 for a null entry. */
KV_API int ZyrDeci_FillEntry(WyxDeciEntry* entry, float delayNs);

/* The index of the first entry with this decimation factor; the number of entries when there is none. */
KV_API uint32_t ZyrDeci_FindByDecimation(uint8_t decimationFactor);

/* The fibre length of each entry, in m, into room for WYX_MAX_DECI_ENTRIES values. Gives 0. */
KV_API int ZyrDeci_GetLengthRanges_sgl(float* lengthsM, uint32_t* count);

/* The resolution of each range of an entry, in micrometres, into room for WYX_MAX_DECI_RANGES values.
 * Statuses: 0; -3 when there is no such entry. */
KV_API int ZyrDeci_GetLengthParameters_sgl(uint32_t index, float* resolutionsUm, uint32_t* rangeCount,
                                           uint8_t* decimationFactor);

/* One range of an entry. The range factor is 2 up to 4194304 points and 1 above.
 * Statuses: 0; -3 when there is no such entry or range. */
KV_API int ZyrDeci_GetResParameters_sgl(uint32_t index, uint8_t rangeIndex, float* spanNm, uint8_t* slotCount,
                                        float* delayNs, uint32_t* pointCount, float* rangeFactor);

KV_END_C

#endif
