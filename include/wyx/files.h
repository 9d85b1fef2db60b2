/* Measurement files, in the ZYR/OFDR data format and in ZYR2. ZYR_SetBinFileType chooses the format for
 * saving; loading recognises it by the file's content. */
#ifndef WYX_FILES_H
#define WYX_FILES_H

#include <kv_api.h>

KV_BEGIN_C

/* Saves a slot, and creates the file's folder where it is missing. In ZYR2, a name that ends in ".zyr" gains
 * a "2". Statuses: 0; -2 with "No measurement data loaded" for a slot that holds no measurement, -2 with
 * "The measurement holds no points." for one that has only a header, and -2 for a file that can't be
 * written. After a failure an earlier file of that name is left as it was. */
KV_API int ZYR_SaveBinaryFile(const char* path, uint8_t slot);

/* The same for the stretch from start over width, in a WYX_UNIT of the time domain, as far as it lies within
 * the trace. Both 0 mean the default view. A stretch that holds no point, beside the trace or narrower than a
 * point, is -2 with "The stretch holds no points of the measurement.". */
KV_API int ZYR_SaveBinSegFile_sgl(const char* path, uint8_t slot, float start, float width, uint8_t unit);

/* Statuses: 0; -2 for a slot without storage or a file that can't be opened, which change nothing; -2 for a
 * file that is corrupt, holds no values or is too large for the slot, which leaves the slot empty. */
KV_API int ZYR_LoadBinaryData(const char* path, uint8_t slot);

/* Reads a file of the data format without a slot. s and p each take *count values, the real parts and then
 * the imaginary parts: the caller has to know that they have room for the file. acquired takes a date of at
 * most WYX_DATE_TEXT_BYTES, and *valueSize becomes 4. Statuses: 0; -2 for a file that can't be opened or is
 * corrupt. */
KV_API int loadZyrDataToLV(const char* path, int32_t reserved, float* startFrequencyGhz,
                           float* frequencyStepGhz, float* timeStepNs, uint16_t* type,
                           uint32_t* zeroDelayIndex, uint32_t* valueSize, uint32_t* count, char* acquired,
                           float* s, float* p);

KV_END_C

#endif
