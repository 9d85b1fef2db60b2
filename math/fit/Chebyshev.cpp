#include <kvmath/constants.hpp>
#include <kvmath/fit.hpp>

#include "math/LogModules.hpp"
#include "math/array/PowInt.hpp"

#include <KvCore/Assert.hpp>
#include <KvCore/Truncate.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace kvmath {
namespace {

constexpr int nodeCount = 100;
using Terms = std::array<double, nodeCount>;

// Chebyshev polynomial j at a node.
long double atNode(int j, int node)
{
    return std::cos(static_cast<long double>(pi) * j * (node + 0.5L) / nodeCount);
}

// The weights of the first polynomials in the data between the indexes a and b.
Terms chebyshevSeries(const kv::Origin& origin, double a, double b, int terms, const double* data)
{
    Terms samples{};
    for (int node = 0; node < nodeCount; ++node) {
        const auto index = kv::truncateChecked<uint32_t>(atNode(1, node) * ((b - a) / 2) + (b + a) / 2);
        kv::assertTrue(origin, "a >= 0 && b >= 0", index.has_value());
        samples[node] = data[*index];
    }

    Terms series{};
    for (int j = 0; j < terms; ++j) {
        long double sum = 0;
        for (int node = 0; node < nodeCount; ++node)
            sum += samples[node] * atNode(j, node);
        series[j] = static_cast<double>(sum * (j == 0 ? 1 : 2) / nodeCount);
    }
    return series;
}

// Clenshaw's recurrence, for y from -1 to 1.
double evaluate(const Terms& series, int terms, double y)
{
    double current = 0;
    double previous = 0;
    for (int j = terms - 1; j > 0; --j)
        previous = std::exchange(current, 2 * y * current - previous + series[j]);
    return y * current - previous + series[0];
}

// The series in powers of y, by T(j + 1) = 2 y T(j) - T(j - 1).
Terms inPowers(const Terms& series, int terms)
{
    Terms powers{};
    Terms current{1};
    Terms previous{0, 1}; // T(-1) is T(1).
    for (int j = 0; j < terms; ++j) {
        for (int k = 0; k < terms; ++k) {
            powers[k] += series[j] * current[k];
            previous[k] = (k == 0 ? 0 : 2 * current[k - 1]) - previous[k];
        }
        std::swap(current, previous);
    }
    return powers;
}

// The series in powers of the index x, where y = (2 x - a - b) / (b - a).
Terms chebpc(double a, double b, const Terms& series, int terms)
{
    Terms powers = inPowers(series, terms);
    for (int j = 0; j < terms; ++j)
        powers[j] *= powInt(2 / (b - a), j);
    // Repeated synthetic division moves the origin from the middle of the interval to index 0.
    for (int j = 0; j < terms - 1; ++j) {
        for (int k = terms - 2; k >= j; --k)
            powers[k] -= (a + b) / 2 * powers[k + 1];
    }
    return powers;
}

} // namespace

void chebFit(double a, double b, int terms, const double* data, uint32_t count, double* out)
{
    kv::assertAtMost(modules::curveFit, "terms", terms, nodeCount);
    const int usedTerms = std::max(terms, 1);
    const Terms series = chebyshevSeries(modules::curveFit, a, b, usedTerms, data);
    for (uint32_t x = 0; x < count; ++x)
        out[x] = evaluate(series, usedTerms, (2.0 * x - a - b) / (b - a));
}

void chebPolyFitC(double a, double b, int order, const double* data, double* coeffs)
{
    kv::assertAtLeast(modules::curveFit, "order", order, 0);
    kv::assertBelow(modules::curveFit, "order", order, nodeCount);
    const int terms = order + 1;
    const Terms powers = chebpc(a, b, chebyshevSeries(modules::curveFit, a, b, terms, data), terms);
    std::copy_n(powers.begin(), terms, coeffs);
}

} // namespace kvmath
