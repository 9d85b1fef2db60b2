// How far a measured segment lies from a reference segment, by the correlation of their magnitudes.
//
// Each segment is two complex channels, S and P, of segLen elements. They are padded with zeros to
// N = 2^order points, and work holds 12 N elements, whose content means nothing before a call.
// Both forms return 0. They throw kv::TraceException with status -1 unless 1 <= segLen <= N and
// 1 <= order <= 27. Segments without any contrast give results that are not finite.
#pragma once

#include <kv_api.h>

namespace kvmath {

/// The types of search. With any other, the float form writes no result, and leaves the detrended magnitudes
/// of the reference and the measured segment at 8 N and 10 N in work.
inline constexpr uint8_t shiftOfSpectrum = 1;
inline constexpr uint8_t shiftOfTrace = 2;

/// out1 is the height of the correlation peak, 1 for identical segments. out2 is, for shiftOfSpectrum, how
/// far the measured spectrum lies above the reference's, in bins of a segLen-point transform; a quadratic
/// phase of chirp²/4 radians at the ends, with the sign of chirp, is first taken off the measured segment.
/// For shiftOfTrace it is how many samples the measured segment lies ahead, divided by the whole number N /
/// segLen.
///
/// Calls that follow one another with the same reference are faster than the first.
KV_API int ShiftSegment(float* work, uint8_t type, const float* refSRe, const float* refSIm,
                        const float* refPRe, const float* refPIm, const float* measSRe, const float* measSIm,
                        const float* measPRe, const float* measPIm, int32_t segLen, int32_t unusedKeep,
                        int32_t order, float unusedScale, float chirp, float* out1, float* out2);

/// Always compares spectra; for shiftOfTrace those of the segments' own transforms, of which the first
/// keep / segLen count (0 <= keep <= segLen). out1 is the mean of the correlation around its peak over its
/// mean as a whole. With the peak at a lag of k points, out2 is k / (scale N), and for shiftOfTrace -1000 k
/// scale, divided by the whole number N / segLen.
KV_API int ShiftSegment(double* work, uint8_t type, const double* refSRe, const double* refSIm,
                        const double* refPRe, const double* refPIm, const double* measSRe,
                        const double* measSIm, const double* measPRe, const double* measPIm, int32_t segLen,
                        int32_t keep, int32_t order, double scale, double* out1, double* out2);

} // namespace kvmath
