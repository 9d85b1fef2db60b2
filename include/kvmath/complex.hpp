// Complex and phase arithmetic. Complex arrays are split into a real and an imaginary one of `count` elements
// each, unless they are std::complex. Phases are in radians, and a turn is kvmath::twoPi.
#pragma once

#include <kv_api.h>

#include <complex>
#include <cstdint>

namespace kvmath {

// Single values

KV_API void convertPolarNumToCart(double amp, double phase, double* re, double* im);
KV_API void convertPolarNumToCart(float amp, float phase, float* re, float* im);

/// Returns 0.
KV_API int cplxAmpPhase(double amp, double phase, std::complex<double>* out);
KV_API int cplxAmpPhase(float amp, float phase, std::complex<float>* out);

KV_API double calcPhase(double re, double im);
KV_API float calcPhase(float re, float im);

KV_API double arg(std::complex<double> z);
KV_API double amp(std::complex<double> z);
KV_API double ampsq(std::complex<double> z);
KV_API std::complex<double> conj(std::complex<double> z);

/// The principal root.
KV_API std::complex<double> cplxSqrt(std::complex<double> z);
KV_API std::complex<float> cplxSqrt(std::complex<float> z);

KV_API void multCartComplex(double aRe, double aIm, double bRe, double bIm, double* re, double* im);
KV_API void multCartComplex(float aRe, float aIm, float bRe, float bIm, float* re, float* im);

/// a / b. Returns 0; throws when b is 0.
KV_API int divCartComplex(double aRe, double aIm, double bRe, double bIm, double* re, double* im);
KV_API int divCartComplex_32(float aRe, float aIm, float bRe, float bIm, float* re, float* im);

// Arrays, element by element: any output may be any of the inputs.

KV_API void convertPolarToCart(const double* amp, const double* phase, uint32_t count, double* re,
                               double* im);
KV_API void convertPolarToCart(const float* amp, const float* phase, uint32_t count, float* re, float* im);

KV_API void convertCartToPolar(const double* re, const double* im, uint32_t count, double* amp,
                               double* phase);
KV_API void convertCartToPolar(const float* re, const float* im, uint32_t count, float* amp, float* phase);

KV_API void calcAmp(const double* re, const double* im, uint32_t count, double* amp);
KV_API void calcAmp32(const float* re, const float* im, uint32_t count, float* amp);

KV_API void calcPhase(const double* re, const double* im, uint32_t count, double* phase);
KV_API void calcPhase(const float* re, const float* im, uint32_t count, float* phase);

/// Negates every other element, from element 1 on, which moves the spectrum by half its length.
KV_API void baseband(double* re, double* im, uint32_t count);
KV_API void baseband(float* re, float* im, uint32_t count);
KV_API void basebandcc(std::complex<double>* data, uint32_t count);
KV_API void basebandcc_32(std::complex<float>* data, uint32_t count);

// Whole arrays

KV_API void cmplxToReIm(const std::complex<double>* data, uint32_t count, double* re, double* im);

/// The sum of a[i] * b[i], with neither conjugated.
KV_API void ComplexDotProduct(const double* aRe, const double* aIm, const double* bRe, const double* bIm,
                              uint32_t count, double* re, double* im);

/// Amplitude and phase of a[i + 1] * conj(a[i]) + b[i + 1] * conj(b[i]). The last element repeats the one
/// before it, and its phase alone is given from 0 to a turn. Throws for fewer than two elements.
KV_API void calcComplexPower(const double* aRe, const double* aIm, const double* bRe, const double* bIm,
                             uint32_t count, double* amp, double* phase);

// Phase

/// Takes one turn out of every step that is larger than half a turn.
KV_API void unwrapPhase(double* phase, uint32_t count);
KV_API void unwrapPhase(float* phase, uint32_t count);

/// The step to the next element, moved by one turn when it is negative or above a turn. The last element
/// repeats the one before it.
KV_API void phaseDerivative(double* phase, uint32_t count);

/// Moves each value by whole turns to between ref and a turn above it.
KV_API void ConformPhase(double* phase, uint32_t count, double ref);

/// The unwrapped phase less its trend: a straight line in double; in float a parabola and the slow part
/// (cutoff 0.0001) of what that leaves. `out` may be re or im. Throws when there are too few samples to fit.
KV_API void calcPhaseError(const double* re, const double* im, uint32_t count, double* out);
KV_API void calcPhaseError(const float* re, const float* im, uint32_t count, float* out);

// Through the transform

/// Resamples in place to the power of two nearest to count * factor, by padding or cutting the middle of the
/// spectrum, and multiplies by the factor. The arrays need room for both lengths. Throws when either is 0.
KV_API void convertArrayRes(double* re, double* im, uint32_t count, double factor);
KV_API void convertArrayRes(float* re, float* im, uint32_t count, float factor);

/// Takes dispersion out of the impulse responses a and b, in place, after clearing their upper halves and
/// what comes before clearedDelayNs. The sweep began at startNm and was clocked by a delay of delayNs. The
/// dispersion (ps/nm) and its slope (ps/nm^2) hold at referenceNm, or at centreNm when that is 0. Returns 0,
/// or the status of the first transform that failed.
KV_API int compressImpulseResponse(double* aRe, double* aIm, double* bRe, double* bIm, uint32_t count,
                                   double delayNs, double clearedDelayNs, double centreNm, double startNm,
                                   double dispersion, double referenceNm, double dispersionSlope);
KV_API int compressImpulseResponse(float* aRe, float* aIm, float* bRe, float* bIm, uint32_t count,
                                   float delayNs, float clearedDelayNs, float centreNm, float startNm,
                                   float dispersion, float referenceNm, float dispersionSlope);

} // namespace kvmath
