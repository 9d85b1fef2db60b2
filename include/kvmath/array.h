/* Searches, linear resampling and record lengths. The caller owns every array; counts are in elements. */
#ifndef KVMATH_ARRAY_H
#define KVMATH_ARRAY_H

#include <kv_api.h>

KV_BEGIN_C

/* The first minimum and the first maximum, with their indexes. Of an empty array they are NaN at index 0.
 * Returns 0. */
KV_API int findMinMax(const double* data, uint32_t count, uint32_t* minIndex, double* min, uint32_t* maxIndex,
                      double* max);
KV_API int findMinMax_32(const float* data, uint32_t count, uint32_t* minIndex, float* min,
                         uint32_t* maxIndex, float* max);

/* Sorts nothing: the index of the first element within 0.003 of the value, or UINT32_MAX. */
KV_API uint32_t SortArray(const double* data, double value, uint32_t count);

/* Linear resampling to `count` points, which should be fewer than srcCount. Point i lies at position
 * i * srcCount / count of the source, and for InterpolateData_32 at i * (srcCount - 1) / count. A position
 * past the last element takes that element. Returns 0, or -3 when there are points to make and no source. */
KV_API int InterpolateData(const double* src, uint32_t srcCount, uint32_t count, double* out);
KV_API int InterpolateData_32(const float* src, uint32_t srcCount, uint32_t count, float* out);

/* Where a trace first (start) and last (end) reaches `fraction` of its maximum, on the axis
 * offset + index * scale. `inner` lies at the share `position` of the way from start to end. When no sample
 * reaches the threshold, start is at index count - 1 and end at UINT32_MAX. Returns 0. */
KV_API int OTDRThreshold(const double* data, double fraction, double offset, double scale, double margin,
                         double position, uint32_t count, double* startLessMargin, double* inner,
                         double* start, double* end);

/* The modes of findRadix2Num. */
enum {
    KVMATH_RADIX2_NEAREST = 0, /* a tie takes the larger */
    KVMATH_RADIX2_UP = 1,
    KVMATH_RADIX2_DOWN = 2
};

/* Rounds n, which is 2^31 at most, to a power of two. A power of two, and 0, stay as they are whatever the
 * mode. Returns 0, or -1 with *out = 0 for an unknown mode. */
KV_API int findRadix2Num(uint32_t n, int mode, uint32_t* out);

KV_END_C

#endif
