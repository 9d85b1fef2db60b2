// Least-squares lines and parabolas. The float forms work in double too: the sums of powers of the index, and
// their determinant, are beyond a float for long records.
#include <kvmath/fit.hpp>

#include "math/LogModules.hpp"

#include <KvCore/Text.hpp>

#include <array>
#include <cmath>
#include <numeric>
#include <span>

namespace kvmath {
namespace {

using Vector3 = std::array<double, 3>;
using Matrix3 = std::array<Vector3, 3>;

// The determinants come from whole-number sums, so too few samples give 0: one for a line, or two
// for a parabola. Two and three samples give 1 and 4, well above the limit.
void checkDeterminant(const kv::Origin& origin, double determinant)
{
    constexpr double smallestDeterminant = 1e-6;
    if (std::abs(determinant) < smallestDeterminant)
        kv::fail(origin, kv::status::internalError, kv::formatText("det is near zero: %lf\n", determinant));
}

double dot(const Vector3& a, const Vector3& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

Vector3 cross(const Vector3& a, const Vector3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The cofactors of a symmetric matrix need no transposing.
Matrix3 invert3x3HermMatrix(const Matrix3& m)
{
    // Taking the other two rows in cyclic order gives the cofactors their signs without further
    // work.
    Matrix3 inverse{cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1])};
    // The first row times its own cofactors; this must be checked before the division below.
    const double determinant = dot(m[0], inverse[0]);
    checkDeterminant(modules::curveFit, determinant);
    for (Vector3& row : inverse) {
        for (double& entry : row)
            entry /= determinant;
    }
    return inverse;
}

// Entry (i, j) is the sum of t^(i + j) over t = 0 to n - 1.
Matrix3 normalMatrix(double n)
{
    // Closed forms replace a loop over the samples. For n = 3 they give 3, 5, 9 and 17, the sums
    // of t, t^2, t^3 and t^4 over 0, 1, 2.
    const double t1 = n * (n - 1) / 2;
    const double t2 = t1 * (2 * n - 1) / 3;
    const double t3 = t1 * t1;
    const double t4 = t2 * (6 * t1 - 1) / 5;
    return {{{n, t1, t2}, {t1, t2, t3}, {t2, t3, t4}}};
}

// The sums of y, t y and t^2 y.
template <class Real>
Vector3 momentsOf(std::span<const Real> data)
{
    Vector3 sums{};
    for (uint32_t i = 0; i < data.size(); ++i) {
        // Converted first, because t * t in uint32_t would wrap from index 65536 on.
        const double t = i;
        const double y = data[i];
        sums[0] += y;
        sums[1] += t * y;
        sums[2] += t * t * y;
    }
    return sums;
}

// Cramer's rule on the upper left 2 x 2 part of the matrix. The zero as third coefficient lets
// fitCurve treat a line as a parabola.
Vector3 solveLine(const kv::Origin& origin, const Matrix3& m, const Vector3& sums)
{
    const double determinant = m[0][0] * m[1][1] - m[0][1] * m[0][1];
    checkDeterminant(origin, determinant);
    return {(sums[0] * m[1][1] - sums[1] * m[0][1]) / determinant,
            (sums[1] * m[0][0] - sums[0] * m[0][1]) / determinant, 0};
}

// The inverse of the normal matrix times the moments, one row for each coefficient.
Vector3 solveParabola(const Matrix3& m, const Vector3& sums)
{
    const Matrix3 inverse = invert3x3HermMatrix(m);
    return {dot(inverse[0], sums), dot(inverse[1], sums), dot(inverse[2], sums)};
}

// Fits in positions counted from 0 within the segment, which keeps the sums small, then shifts the
// result to start. The first element of data is the sample at index start. Three coefficients are
// written for either order, so coeffs needs room for three.
template <class Real>
int fitCurve(const kv::Origin& origin, std::span<const Real> data, double start, uint32_t order, Real* coeffs)
{
    if (order != 1 && order != 2)
        kv::fail(origin, kv::status::internalError, "polyOrder is invalid: ", static_cast<int>(order), "\n");
    const Matrix3 matrix = normalMatrix(static_cast<double>(data.size()));
    const Vector3 sums = momentsOf(data);
    const Vector3 local = order == 1 ? solveLine(origin, matrix, sums) : solveParabola(matrix, sums);

    // From the position in the segment to the absolute index.
    coeffs[0] = static_cast<Real>(local[0] - start * local[1] + start * start * local[2]);
    coeffs[1] = static_cast<Real>(local[1] - 2 * start * local[2]);
    coeffs[2] = static_cast<Real>(local[2]);
    return kv::status::ok;
}

// The coefficients are copied into the returned function as doubles, so float curves are evaluated
// in double too, and later changes to coeffs have no effect.
template <class Real>
auto curveOf(const Real* coeffs)
{
    return [c = Vector3{coeffs[0], coeffs[1], coeffs[2]}](double x) { return c[0] + x * (c[1] + x * c[2]); };
}

template <class Real>
void subtractCurve(const Real* coeffs, std::span<Real> data)
{
    const auto curve = curveOf(coeffs);
    for (uint32_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<Real>(data[i] - curve(i));
}

// Fits a line to pairs with arbitrary x and returns the mean squared residual. For x = 0, 1, 2 and
// y = 1, 3, 5 the slope is 4 / 2 = 2, the intercept 3 - 2 * 1 = 1 and the result 0. Empty input
// gives NaN for all three. Both spans must have the same length.
template <class Real>
Real fitPairs(std::span<const Real> x, std::span<const Real> y, Real* intercept, Real* slope)
{
    const auto n = static_cast<double>(x.size());
    // The initial 0.0 makes the sum run in double for float data as well.
    const double meanX = std::accumulate(x.begin(), x.end(), 0.0) / n;
    const double meanY = std::accumulate(y.begin(), y.end(), 0.0) / n;
    double spread = 0;
    double covariance = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        // Deviations from the means are summed instead of raw products, which would lose digits
        // when x lies far from zero.
        spread += (x[i] - meanX) * (x[i] - meanX);
        covariance += (x[i] - meanX) * (y[i] - meanY);
    }
    const double gradient = covariance / spread;

    double squares = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double residual = (y[i] - meanY) - gradient * (x[i] - meanX);
        squares += residual * residual;
    }
    *intercept = static_cast<Real>(meanY - gradient * meanX);
    *slope = static_cast<Real>(gradient);
    return static_cast<Real>(squares / n);
}

} // namespace

int polyCurveFit(const double* data, uint32_t start, uint32_t count, uint32_t polyOrder, double* coeffs)
{
    // The braces say nothing about the element type; it is deduced from coeffs.
    return fitCurve(modules::curveFit, {data, count}, start, polyOrder, coeffs);
}

int polyCurveFit_32(const float* data, uint32_t start, uint32_t count, uint32_t polyOrder, float* coeffs)
{
    return fitCurve(modules::curveFit, {data, count}, start, polyOrder, coeffs);
}

void createPolyCurve(const double* coeffs, double* out, uint32_t count)
{
    const auto curve = curveOf(coeffs);
    for (uint32_t i = 0; i < count; ++i)
        out[i] = curve(i);
}

// Here data[0] counts as index 0. Coefficients fitted with a nonzero start refer to absolute
// indexes, so they belong with the whole record, not with the segment alone.
void subtractPolyCurve(const double* coeffs, double* data, uint32_t count)
{
    subtractCurve(coeffs, {data, count});
}

void subtractPolyCurve_32(const float* coeffs, float* data, uint32_t count)
{
    subtractCurve(coeffs, {data, count});
}

} // namespace kvmath

// Returns the mean squared residual, not a status; the line itself goes to intercept and slope.
extern "C" double linearFitXY(const double* x, const double* y, uint32_t count, double* intercept,
                              double* slope)
{
    return kvmath::fitPairs({x, count}, {y, count}, intercept, slope);
}

extern "C" float linearFitXY_32(const float* x, const float* y, uint32_t count, float* intercept,
                                float* slope)
{
    return kvmath::fitPairs({x, count}, {y, count}, intercept, slope);
}
