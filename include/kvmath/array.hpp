// Statistics, searches and rearrangements of the caller's arrays. Counts are in elements, a non-const array
// is changed in place, and an int result is 0 unless its comment says otherwise.
#pragma once

#include <kvmath/array.h>

#include <cstdint>

namespace kvmath {

// Statistics

/// The mean, summed in double; NaN for an empty array. That of shorts is cut toward zero, and 0 when empty.
KV_API int avgArray(const double* data, uint32_t count, double* mean);
KV_API int avgArray(const float* data, uint32_t count, float* mean);
KV_API int avgArray(const short* data, uint32_t count, short* mean);

/// The sample variance (over count - 1) and its root, NaN for fewer than two values. Throws for null data.
KV_API int standDev(const double* dataArray, uint32_t count, double* mean, double* variance, double* stdDev);
KV_API int standDev(const float* dataArray, uint32_t count, float* mean, float* variance, float* stdDev);

/// out[i] is the median of the `window` samples that end at in[i], or of as many as there are by then; of an
/// even number, the upper middle one. A window of 0 counts as 1, NaN ranks above every number, and `out` may
/// be `in`. elapsedMs, unless null, receives the time that the call took.
KV_API void rolling_median(const float* in, float* out, uint32_t count, uint32_t window, uint32_t* elapsedMs);

// Searches

/// 1 and the index of the first NaN, or 0 and index 0.
KV_API uint8_t ArrayContainsNaN(const float* data, uint32_t count, uint32_t* index);

/// The index of the element nearest to the value. The last element wins a tie, and among the others the
/// first does. An empty array gives 0.
KV_API uint32_t findClosest(const double* data, double value, uint32_t count);
KV_API uint32_t findClosest(const float* data, float value, uint32_t count);

/// Walks from the start (fromEnd = 1: from the end) while the samples are below (falling = 1: above)
/// `fraction` of the maximum, and gives the index where that ends. A walk that never ends gives count - 1
/// forward and UINT32_MAX backward.
KV_API int findThreshold(const double* data, double fraction, uint32_t count, uint32_t* index,
                         uint8_t fromEnd, uint8_t falling);

/// The middle and the end of the first peak. It begins at the first sample that reaches `fraction` of the
/// maximum, and lasts while the samples stay above that fraction of the largest one after its beginning.
KV_API int findFirstPeak(const double* data, uint32_t count, uint32_t* peakIndex, double fraction,
                         uint32_t* endIndex);

// Filling and rearranging

/// Equal steps from start to end. Gives -1 and writes nothing for fewer than two elements.
KV_API int createRamp(double* out, double start, double end, uint32_t count);

/// The first n elements take the value of element n, and the last n that of element count - n - 1. Nothing
/// changes unless n is below count.
KV_API int replaceEndPoints(double* data, uint32_t count, uint32_t n);
KV_API int replaceEndPoints(float* data, uint32_t count, uint32_t n);

/// Copies to dst, which the caller has advanced to the place to append at. The two may overlap.
KV_API int appendArray(double* dst, const double* src, uint32_t count);
KV_API int appendArray(float* dst, const float* src, uint32_t count);

KV_API int reverseArray(double* data, uint32_t count);
KV_API int reverseArray(short* data, uint32_t count);

/// Direction 1 moves the last `shift` elements to the front, any other the first to the back. Gives -1 and
/// changes nothing for a shift above count / 2.
KV_API int rotateArray(double* data, uint32_t count, uint32_t shift, int direction);
KV_API int rotateArray(float* data, uint32_t count, uint32_t shift, int direction);

/// Each element less the one before it, wrapping at 16 bits; element 0 repeats element 1. Needs two elements.
KV_API void derivative(short* data, uint32_t count);

// Smoothing and decimation

/// A centred moving average, whose width is made odd and shrinks toward both ends. Nothing changes unless
/// the width is below count. A sample counts only in the windows that hold it, so a NaN or an infinity
/// spoils no others. Without the memory for a copy of the data nothing changes, and the thread's error text
/// says so.
KV_API void boxcarFilter(float* data, uint32_t count, uint32_t width);

/// Averages down to the first outCount elements, each input weighted by its overlap with the output's cell.
/// The first and the last value are kept. Nothing changes unless 2 <= outCount < count.
KV_API void decimateAvg(double* data, uint32_t count, uint32_t outCount);
KV_API void decimateAvg(float* data, uint32_t count, uint32_t outCount);

/// Of each block of count / outCount pairs keeps the first with the largest x, in the first outCount
/// elements. Nothing changes unless 1 <= outCount <= count.
KV_API int decimateMax(double* x, double* y, uint32_t count, uint32_t outCount);

// Single numbers

/// Also true for 0.
KV_API bool IsPowerOfTwo(uint32_t n);

/// Rounds the value to the nearest multiple, a half going down. Throws for a multiple of 0, and for a value
/// below 4, which becomes 0.
KV_API int IsMultipleOfValue(uint32_t* value, uint32_t multiple);

/// Whether the two differ by 0.1 at most.
KV_API bool IsClose(double a, double b);

} // namespace kvmath
