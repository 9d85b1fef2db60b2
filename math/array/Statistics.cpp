/*
 * Computes means, variances and standard deviations. Floating-point samples are summed in double
 * and narrowed only when the results are written, while shorts are summed as 64-bit integers.
 */
#include <kvmath/array.hpp>

#include "math/LogModules.hpp"

#include <KvCore/Assert.hpp>
#include <KvCore/Guard.hpp>

#include <cmath>
#include <numeric>
#include <span>

namespace kvmath {
namespace {

template <class Real>
double meanOf(std::span<const Real> data)
{
    // No samples give 0.0 / 0.0, which is NaN.
    return std::accumulate(data.begin(), data.end(), 0.0) / static_cast<double>(data.size());
}

template <class Real>
int writeSpread(const Real* dataArray, uint32_t count, Real* mean, Real* variance, Real* stdDev)
{
    kv::assertNotNull({modules::arrayMath, "standDev"}, "dataArray", dataArray);
    const std::span data{dataArray, count};
    const double centre = meanOf(data);
    // A second pass sums squares around the mean, which avoids subtracting two large, nearly equal
    // sums.
    double squares = 0;
    for (const double value : data)
        squares += (value - centre) * (value - centre);
    // Divides by one less than the count: {2, 4, 6} has mean 4, squares 8, variance 4 and
    // deviation 2. A single sample has no spread to estimate.
    const double meanSquare = count < 2 ? kv::noResult<double> : squares / (count - 1);

    *mean = static_cast<Real>(centre);
    *variance = static_cast<Real>(meanSquare);
    *stdDev = static_cast<Real>(std::sqrt(meanSquare));
    return kv::status::ok;
}

} // namespace

int avgArray(const double* data, uint32_t count, double* mean)
{
    *mean = meanOf(std::span{data, count});
    return kv::status::ok;
}

int avgArray(const float* data, uint32_t count, float* mean)
{
    *mean = static_cast<float>(meanOf(std::span{data, count}));
    return kv::status::ok;
}

int avgArray(const short* data, uint32_t count, short* mean)
{
    // The signed 64-bit sum keeps the division signed, and it cuts toward zero: -3 and -4 average
    // to -3.
    const int64_t sum = std::accumulate(data, data + count, int64_t{0});
    *mean = static_cast<short>(count == 0 ? 0 : sum / count);
    return kv::status::ok;
}

int standDev(const double* dataArray, uint32_t count, double* mean, double* variance, double* stdDev)
{
    return writeSpread(dataArray, count, mean, variance, stdDev);
}

int standDev(const float* dataArray, uint32_t count, float* mean, float* variance, float* stdDev)
{
    return writeSpread(dataArray, count, mean, variance, stdDev);
}

} // namespace kvmath
