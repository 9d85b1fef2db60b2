#include <kvmath/filter.hpp>

#include "math/LogModules.hpp"

#include <KvCore/Truncate.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>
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
///
/// A running sum that subtracts what leaves the window would keep the rounding error of a strong reflection,
/// or a NaN, for the rest of the trace. So the samples go in blocks of one window's length, and each window
/// is the tail of one block plus the head of the next. That takes two additions for each sample as well.
template <class Real>
void average(std::span<Real> data, std::size_t behind, std::size_t ahead, double divisor)
{
    std::vector<double> tails = allocateSums(behind + 1 + ahead);
    std::copy_n(data.begin(), std::min(ahead + 1, data.size()), &tails[behind]);

    for (std::size_t i = 0; i < data.size();) {
        std::partial_sum(tails.rbegin(), tails.rend(), tails.rbegin());
        double head = 0;
        for (auto tail = tails.begin(); tail != tails.end() && i < data.size(); ++tail, ++i) {
            data[i] = static_cast<Real>((*tail + head) / divisor);
            const std::size_t entering = i + ahead + 1;
            *tail = entering < data.size() ? data[entering] : 0;
            head += *tail;
        }
    }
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
