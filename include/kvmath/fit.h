/* The least-squares line through x/y pairs. */
#ifndef KVMATH_FIT_H
#define KVMATH_FIT_H

#include <kv_api.h>

KV_BEGIN_C

/* Fits y = intercept + slope * x to `count` pairs and returns the mean of the squared residuals. The caller
 * provides at least two different x values. */
KV_API double linearFitXY(const double* x, const double* y, uint32_t count, double* intercept, double* slope);
KV_API float linearFitXY_32(const float* x, const float* y, uint32_t count, float* intercept, float* slope);

KV_END_C

#endif
