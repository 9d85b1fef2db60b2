// Filters and windows, all in place. They return 0, and a failure throws kv::TraceException with status -1.
#pragma once

#include <kvmath/filter.h>

namespace kvmath {

/// Keeps `width` bins around the strongest bin of the spectrum, under a Hanning window (its falling half when
/// that is bin 0). A band that doesn't lie inside the count bins is refused, with the data unchanged.
KV_API int filterComplexArray(double* re, double* im, uint32_t count, uint32_t width);
KV_API int filterComplexArray(float* re, float* im, uint32_t count, uint32_t width);

/// A Gaussian low-pass whose gain is 1/e at the cutoff, in cycles per sample and not 0.
/// Bin count - 1 - i, not count - i, has the gain of bin i.
KV_API int filterData(double* data, uint32_t count, double cutoff);
KV_API int filterData_32(float* data, uint32_t count, float cutoff);

/// filterComplexSquareMem within the caller's arrays, which must hold 2n elements each.
KV_API int filterComplexSquare(double* re, double* im, uint32_t n, uint32_t index);

/// filterComplexSquareMem in single precision; the arrays hold n elements.
KV_API void filterComplexSquare(float* re, float* im, uint32_t n, uint32_t index);

/// A centred moving average over trunc(1 / cutoff) samples, with 0 < cutoff <= 0.5. An even window has one
/// more sample ahead than behind, and samples outside the array count as 0.
KV_API int filterDataZYR(double* data, uint32_t count, double cutoff);
KV_API int filterDataZYR(float* data, uint32_t count, float cutoff);

/// Multiplies by sin²(πi / count), or, unless half is 0, by the falling cos²(πi / 2 count).
KV_API int HanningWindow(double* data, uint32_t count, uint8_t half);
KV_API int HanningWindow(float* data, uint32_t count, uint8_t half);

/// Tapers the first and the fourth run of count / 4 elements. Fewer than 8 elements stay as they are.
KV_API int HanningWindowEdges(double* data, uint32_t count);
KV_API int HanningWindowEdges(float* data, uint32_t count);

/// Multiplies what lies d elements outside [lo, hi] by exp(-d / width²).
KV_API int GaussianWindow(double* data, uint32_t count, uint32_t lo, uint32_t hi, double width);

/// Zeroes what lies outside [lo, hi).
KV_API int RectWindow(double* data, uint32_t count, uint32_t lo, uint32_t hi);
KV_API int RectWindow(float* data, uint32_t count, uint32_t lo, uint32_t hi);

} // namespace kvmath
