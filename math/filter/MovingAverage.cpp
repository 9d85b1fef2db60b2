#include <kvmath/filter.hpp>

#include "math/LogModules.hpp"
#include "math/array/WindowSums.hpp"

#include <KvCore/Truncate.hpp>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace kvmath {
namespace {

constexpr kv::Origin origin{modules::filter, "filterDataZYR_TPL"};
constexpr double maxCutoff = 0.5;

std::vector<double> allocateSums(std::size_t count)
{
    try {
        return std::vector<double>(count);
    } catch (const std::bad_alloc&) {
        kv::fail(origin, kv::status::internalError, "Memory allocation failed\n");
    }
}

/// Replaces each sample by its sum with so many neighbours behind and ahead, over the divisor.
template <class Real>
void average(std::span<Real> data, std::size_t behind, std::size_t ahead, double divisor)
{
    std::vector<double> tails = allocateSums(behind + 1 + ahead);
    forEachWindowSum<Real>(data, behind, ahead, tails,
                           [&](std::size_t i, double sum) { data[i] = static_cast<Real>(sum / divisor); });
}

template <class Real>
int filterDataZYR_TPL(std::span<Real> data, double cutoff)
{
    if (!(cutoff > 0 && cutoff <= maxCutoff))
        kv::fail(origin, kv::status::internalError,
                 kv::formatText("low cutoff is out of range: %lf\n", cutoff));

    // In extended precision a cutoff just above 1/n gives n - 1 samples; in double it could round up to n.
    const long double length = std::trunc(1.0L / cutoff);
    const auto withinData = [&](long double samples) {
        return std::min(kv::truncateChecked<std::size_t>(samples).value_or(data.size()), data.size());
    };
    average(data, withinData((length - 1) / 2), withinData(length / 2), static_cast<double>(length));
    return kv::status::ok;
}

} // namespace

int filterDataZYR(double* data, uint32_t count, double cutoff)
{
    return filterDataZYR_TPL<double>({data, count}, cutoff);
}

int filterDataZYR(float* data, uint32_t count, float cutoff)
{
    return filterDataZYR_TPL<float>({data, count}, cutoff);
}

} // namespace kvmath
