/* The filter that C can call; the others are in filter.hpp. */
#ifndef KVMATH_FILTER_H
#define KVMATH_FILTER_H

#include <kv_api.h>

KV_BEGIN_C

/* A low-pass of n complex values, in place: the signal and its mirrored conjugate are transformed together,
 * and of the 2n bins the lowest `index` at each end are kept. Returns 0, or -1 with the data unchanged. */
KV_API int filterComplexSquareMem(double* re, double* im, uint32_t n, uint32_t index);

KV_END_C

#endif
