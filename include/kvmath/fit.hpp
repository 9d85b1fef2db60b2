// Polynomials in the sample index. A curve is three coefficients: c[0] + c[1] * i + c[2] * i * i.
#pragma once

#include <kvmath/fit.h>

#include <cstdint>

namespace kvmath {

/// The least-squares line (polyOrder 1) or parabola (2) through `count` samples, of which data[0] has the
/// index `start`. Returns 0; throws for any other order and for too few samples.
KV_API int polyCurveFit(const double* data, uint32_t start, uint32_t count, uint32_t polyOrder,
                        double* coeffs);
KV_API int polyCurveFit_32(const float* data, uint32_t start, uint32_t count, uint32_t polyOrder,
                           float* coeffs);

/// The curve at the indexes 0 to count - 1.
KV_API void createPolyCurve(const double* coeffs, double* out, uint32_t count);

KV_API void subtractPolyCurve(const double* coeffs, double* data, uint32_t count);
KV_API void subtractPolyCurve_32(const float* coeffs, float* data, uint32_t count);

/// Approximates the data between the indexes a and b by a Chebyshev series, and writes its values at the
/// indexes 0 to count - 1. The data must reach to the index b. Throws for more than 100 terms, and for
/// negative indexes.
KV_API void chebFit(double a, double b, int terms, const double* data, uint32_t count, double* out);

/// The same series of order + 1 terms, as the order + 1 coefficients of a polynomial in the index, lowest
/// first. The data must reach to the index b. Throws for an order outside 0 to 99, and for negative indexes.
KV_API void chebPolyFitC(double a, double b, int order, const double* data, double* coeffs);

} // namespace kvmath
