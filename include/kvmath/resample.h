/* From uneven samples to a uniform grid, the correction of dispersion, and a change of resolution.
 *
 * A linearisation takes the count increasing positions in pos at which the channels s and p were sampled, and
 * replaces both channels by their values at 0, step, 2 step and so on. work holds 2 count elements. */
#ifndef KVMATH_RESAMPLE_H
#define KVMATH_RESAMPLE_H

#include <kv_api.h>

KV_BEGIN_C

/* By a sum of `taps` sinc terms, neither windowed nor normalised. A grid point within 0.001 step of the last
 * position below it takes that sample. Returns the last grid position. */
KV_API double linearizeData_SincInterp_SandP(const double* pos, double* s, double* p, uint32_t count,
                                             double* work, double step, uint32_t taps);
KV_API float linearizeData_SincInterp_SandP32(const float* pos, float* s, float* p, uint32_t count,
                                              float* work, float step, uint32_t taps);

/* By straight lines. The last element of each channel keeps its value. Returns 0. */
KV_API double linearizeData(const double* pos, double* s, double* p, double* work, uint32_t count,
                            double step);

/* The rest return 0, or -1 for a count below 1 or a lack of memory. Their arrays hold count elements. */

/* With q = (i + 1)(i - count) / count^2: positions[i] = i / count + coefA q, and phases[i] = coefB q. */
KV_API int correctDispersion_SingleChannel(float coefA, float coefB, int32_t count, double* positions,
                                           double* phases);

/* The transform with exp(-2 pi i jk/count), not scaled. */
KV_API int correctDispersion_FFT(double* re, double* im, int32_t count);

/* Multiplies by the complex factors, then undoes correctDispersion_FFT. */
KV_API int correctDispersion_inverseFFT(int32_t count, double* re, double* im, const double* mulRe,
                                        const double* mulIm);

/* The whole correction of one channel: its transform moves from the positions to a uniform grid by sinc
 * interpolation (with at least one tap), gains the phases, and is transformed back. */
KV_API int correctDispersion_SingleChannel_All(float* re, float* im, int32_t taps, uint32_t count,
                                               float coefA, float coefB);

/* Cuts a band out of the spectrum of a trace of len points, d ns apart, and replaces the trace by that of the
 * band; beyond it the arrays are 0. The spectrum falls from `centre` GHz, and the band is the `width` GHz
 * around `origin`. Where it begins before the spectrum, it holds zeros.
 *   outFactor    the power of two nearest to 0.0016 / d
 *   outCount     the new number of points: 8 / outFactor for each bin of the band. It may exceed len.
 *   outByte      the low 8 bits of that number for the band as far as the spectrum reaches
 *   outMid       the band's first frequency, origin + width / 2, in GHz
 *   outStep      width / outCount, in GHz
 *   outInvWidth  the new time step, 1 / width, in ns
 * Returns 0, or -1 with the trace unchanged, the counts 0 and the other outputs NaN: the band is empty or
 * misses the spectrum, or memory ran out. */
KV_API int ResampleZYR_Single_Channel(float* re, float* im, int32_t width, float origin, float centre,
                                      float d, int32_t len, int32_t* outByte, float* outMid, float* outFactor,
                                      int32_t* outCount, float* outStep, float* outInvWidth);

KV_END_C

#endif
