/* Fourier transforms of any length. */
#ifndef KVMATH_TRANSFORM_H
#define KVMATH_TRANSFORM_H

#include <kv_api.h>

KV_BEGIN_C

/* The type of a transform of n points. */
enum {
    KV_FFT_FORWARD = 1, /* X[k] = sum of x[j] exp(+2 pi i jk/n) */
    KV_FFT_INVERSE = -1 /* X[k] = 1/n sum of x[j] exp(-2 pi i jk/n) */
};

/* Transforms the n complex values whose parts lie in real and imag, in place. Several threads may call at
 * once. Returns 0, or -1 with the data unchanged: a null array, n of 0, another type, no memory. */
KV_API int doFFT(double* real, double* imag, uint32_t n, int8_t type);
KV_API int doFFT_32(float* real, float* imag, uint32_t n, int8_t type);

KV_END_C

#endif
