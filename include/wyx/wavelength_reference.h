/* The absorption lines of the gas cell, against which a sweep's wavelengths are calibrated. Loading a
 * configuration selects the set of its band; before that there are no lines. Wavelengths are in nm. */
#ifndef WYX_WAVELENGTH_REFERENCE_H
#define WYX_WAVELENGTH_REFERENCE_H

#include <kv_api.h>

KV_BEGIN_C

enum {
    WYX_WL_REF_HCN = 0,      /* 49 lines around 1550 nm */
    WYX_WL_REF_1310 = 1,     /* 16 lines around 1310 nm */
    WYX_WL_REF_HCN_ALIAS = 2 /* the same lines as type 0 */
};

/* Selects a set, and with it the reference wavelength. Returns 0, or -3 for another type. */
KV_API int setWlRefType(uint8_t type);
KV_API uint8_t getWlRefType(void);

/* The lines ascend. Returns 0, or -3 for an index that is not below their count. */
KV_API int retrieveWlRefLine(uint32_t index, float* wavelengthNm);

/* The first and the last line, the count, and two lines on either side of the set's centre: `highIndex` is
 * the first line above the central gap. Returns 0, or -2 while no set is selected. */
KV_API int retrieveWlRefInfo(float* firstNm, float* lastNm, uint32_t* count, uint32_t* lowIndex,
                             uint32_t* highIndex);

/* Where a scan lies among the lines. A line counts as covered with 1 nm to spare. */
enum {
    WYX_SCAN_BEFORE_LINES = 0,
    WYX_SCAN_BETWEEN_LINES = 1,
    WYX_SCAN_AFTER_LINES = 2,
    WYX_SCAN_COVERS_LINE = 3
};

/* 1 when the scan covers a line, else 0; `status` takes one of the values above. While no set is selected
 * both are 0. */
KV_API uint8_t IsScanWithinWlRef(float startNm, float endNm, uint8_t* status);

/* Scales the sample positions of the lines, from the next selection of a set on; the windows, the scan check
 * and the correction by a line scale theirs alike. It is 1 at first, and 0 is ignored. Returns its
 * argument. */
KV_API uint32_t SetInterferometricDeciFactor(uint32_t factor);

KV_END_C

#endif
