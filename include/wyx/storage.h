/* The large buffers that acquisitions are read into and that hold the measurements.
 *
 * A creator sizes its layout from the loaded configuration and replaces whatever layout there was, with all
 * measurements in it. Initialisation creates the measurement layout; a host seldom needs these calls.
 * Each returns 0, or -1 without a configuration (the old layout then stays) or without enough memory. */
#ifndef WYX_STORAGE_H
#define WYX_STORAGE_H

#include <kv_api.h>

KV_BEGIN_C

/* The measurement layout, with room for `slots` records (at most 10, the reference included) and for
 * calibration curves that resolve `calibrationLengthNs`. With `noCal` set it has neither those nor a transfer
 * buffer, and serves for files only. -3 for too many slots, or without noCal for a length that is negative or
 * NaN. */
KV_API int CreateRawDataStorageZYR(uint8_t slots, float calibrationLengthNs, uint8_t noCal);

/* Layouts for one sweep of all six channels, without records. They lock their transfer buffer in physical
 * memory, as far as the process's limit allows; if the system refuses even so, the status is -1 and the
 * layout is usable. */
KV_API int CreateRawDataStorageGeneric(void);
KV_API int CreateRawDataStorageOFDR(void);
KV_API int CreateRawDataStorage_SysDiag(void);

/* The slots of the last measurement layout without the reference; 4 before there was one. */
KV_API int ZYR_GetNumTraces(void);

/* The rows of the memory map, which describes the last measurement layout. */
KV_API uint32_t getMemInfo(void);

/* Copies a row; each text needs WYX_MEM_MAP_TEXT_BYTES. Returns 0, or -3 for a row of 10 or more. */
enum { WYX_MEM_MAP_TEXT_BYTES = 100 };
KV_API int getMemMapEntry(uint8_t row, char* name, char* description, uint32_t* sizeBytes,
                          uint32_t* elementBytes, uint32_t* count);

KV_END_C

#endif
