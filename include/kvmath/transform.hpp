// The transform layer beyond the one-shot transforms. A failure throws kv::TraceException with status -1.
// A type is KV_FFT_FORWARD or KV_FFT_INVERSE.
#pragma once

#include <kvmath/transform.h>

namespace kvmath {

/// A transform of one length and precision with its work buffer, for one thread at a time.
struct FFTHandle;

/// A handle for numElem points (at least 1), in single precision unless sglPrecision is 0.
KV_API FFTHandle* SetupMklFFT(uint8_t sglPrecision, uint32_t numElem);

/// The same over a buffer that stays the caller's and must outlive the handle: tempLen bytes, at least 8 for
/// each point in single precision and 16 in double, aligned at least as one number is.
KV_API FFTHandle* SetupMklFFT(uint8_t sglPrecision, uint32_t numElem, uint8_t* buffer, uint32_t tempLen);

/// Transforms in place. The precision and numElem must be the handle's.
KV_API void ComputeMklFFT(FFTHandle* hand, int8_t type, float* real, float* imag, uint32_t numElem);
KV_API void ComputeMklFFT(FFTHandle* hand, int8_t type, double* real, double* imag, uint32_t numElem);

/// Releases a handle; null is allowed.
KV_API void CleanupMklFFT(FFTHandle* hand);

/// The most threads that one large transform may use: every processor at first. 0 changes nothing.
KV_API void setMklMaxThreads(uint32_t n);

/// A radix-2 transform that needs no library; n must be a power of two. Its 2π has single precision, and so
/// have its results. Returns 0.
KV_API int VexaFFT(int8_t type, double* re, double* im, uint32_t n);

/// The spectra that RecoverIndFFT writes. The outputs of the other may be null.
inline constexpr uint8_t recoverBoth = 0;
inline constexpr uint8_t recoverFirst = 1;
inline constexpr uint8_t recoverSecond = 2;

/// From the n-point transform of a + ib, with a and b real: bins start to start + len - 1 (below n) of the
/// spectrum of a into out1 and of b into out2, len values each. Returns 0.
KV_API int RecoverIndFFT(const double* re, const double* im, uint32_t n, uint32_t start, uint32_t len,
                         double* out1Re, double* out1Im, double* out2Re, double* out2Im, uint8_t selection);
KV_API int RecoverIndFFT(const float* re, const float* im, uint32_t n, uint32_t start, uint32_t len,
                         float* out1Re, float* out1Im, float* out2Re, float* out2Im, uint8_t selection);

/// Builds tables of n steps to the turn, while no other thread reads them.
KV_API void setupFastTrig(uint32_t n);

/// The table's value for the step at or below |x|, in radians. NaN without a table or a finite x.
KV_API float fastSin(float x);
KV_API float fastCos(float x);

/// Needs no table.
KV_API void SinCos(float angle, float* sine, float* cosine);

} // namespace kvmath
